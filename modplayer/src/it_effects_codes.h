// The effect letters of IT cells (A = 1 ... Z = 26) and the sub-commands of S.
#ifndef TRMOD_IT_EFFECTS_CODES_H
#define TRMOD_IT_EFFECTS_CODES_H

namespace it_fx {

enum Code {
    SET_SPEED = 1,        // A
    JUMP,                 // B
    BREAK,                // C
    VOLUME_SLIDE,         // D
    PITCH_DOWN,           // E
    PITCH_UP,             // F
    PORTA,                // G
    VIBRATO,              // H
    TREMOR,               // I
    ARPEGGIO,             // J
    VIBRATO_VOLUME_SLIDE, // K
    PORTA_VOLUME_SLIDE,   // L
    CHANNEL_VOLUME,       // M
    CHANNEL_VOLUME_SLIDE, // N
    OFFSET,               // O
    PAN_SLIDE,            // P
    RETRIGGER,            // Q
    TREMOLO,              // R
    SPECIAL,              // S
    TEMPO,                // T
    FINE_VIBRATO,         // U
    GLOBAL_VOLUME,        // V
    GLOBAL_VOLUME_SLIDE,  // W
    SET_PAN,              // X
    PANBRELLO,            // Y
    MACRO,                // Z
};

// Sx_: the high nibble of S's parameter.
enum Special {
    S_GLISSANDO = 1,
    S_VIBRATO_WAVE = 3,
    S_TREMOLO_WAVE,
    S_PANBRELLO_WAVE,
    S_FINE_PATTERN_DELAY,
    S_INSTRUMENT_CONTROL, // past notes, new-note action, envelopes on and off
    S_SET_PAN,
    S_SURROUND,
    S_HIGH_OFFSET,
    S_PATTERN_LOOP,
    S_NOTE_CUT,
    S_NOTE_DELAY,
    S_PATTERN_DELAY,
    S_SET_MACRO,
};

} // namespace it_fx

#endif
