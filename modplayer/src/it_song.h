// What an Impulse Tracker module holds beyond the module record: the cells, instruments and envelopes
// the IT engine plays from, and a second view of each sample that loops on its sustain loop. The record
// cannot carry them without changing its layout, so they hang beside it, found by the record's address.
#ifndef TRMOD_IT_SONG_H
#define TRMOD_IT_SONG_H

#include "it_file.h"
#include "trmod.h"

#include <memory>
#include <vector>

struct ItSong {
    // The file's records; the sample frames have moved into the module's Allegro samples.
    ItModule module;
    // One per sample: the module's frames with the sustain loop as their loop points (the data is the
    // module sample's, not owned here). Null data where the sample has no sustain loop.
    std::vector<SAMPLE> sustain;
    // For each entry of the stored order list, the track (index into pat_table) that a jump to it
    // reaches: skip markers move on to the next pattern; no_trk past the end marker.
    std::vector<int> track_of_order;
};

// The IT records of a loaded module, or null for every other module.
const ItSong *it_song_of(const TRMOD *j);
// Hangs song on j until release_it_song(j); false when memory runs out.
bool attach_it_song(const TRMOD *j, std::unique_ptr<ItSong> song);
// Forgets j's IT records, if it has any (free_module calls it).
void release_it_song(const TRMOD *j);

#endif
