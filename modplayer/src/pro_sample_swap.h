// ProTracker's sample swap (rules.pro_sample_swap): a sample number without a note, or with a tone
// portamento, does not start the sample. The channel takes the new sample's volume and finetune at
// once, and its next note plays the new sample; the voice plays the old sample on to the end of its
// loop (or of the sample, without one), where the Amiga's sound chip reads the new sample's loop
// instead (at once, when the old sample had no loop and has run out). A new sample without a loop
// leaves the voice silent there, until the next note; a voice that started an empty sample takes none.
#ifndef TRMOD_PRO_SAMPLE_SWAP_H
#define TRMOD_PRO_SAMPLE_SWAP_H

// Sample smp (0-based, one the module has) for channel ch, swapped in at the playing one's end.
void swap_sample_later(int ch, int smp);
// On each tick before the channel's voice gets its state: makes the swap that falls in this tick.
void swap_sample_at_loop_end(int ch, int voice);
// Forgets every channel's waiting swap, for a song starting.
void reset_pro_sample_swaps();

#endif
