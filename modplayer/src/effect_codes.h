// The player's effect codes: what a cell's command field holds once a loader has converted its
// format's effect. TRM files store these values as they are, so none may change.
#ifndef TRMOD_EFFECT_CODES_H
#define TRMOD_EFFECT_CODES_H

namespace fx {

enum Code : int {
    ARPEGGIO = 0,               // MOD 0xy, XM 0xy
    PRO_PORTA_UP = 1,           // MOD 1xx
    PRO_PORTA_DOWN = 2,         // MOD 2xx
    TONE_PORTA = 3,             // MOD 3xx, XM 3xx, S3M Gxx
    VIBRATO = 4,                // MOD 4xy, XM 4xy, S3M Hxy
    PRO_TONE_PORTA_SLIDE = 5,   // MOD 5xy: tone portamento and volume slide
    PRO_VIBRATO_SLIDE = 6,      // MOD 6xy: vibrato and volume slide
    TREMOLO = 7,                // MOD 7xy, XM 7xy
    SET_PAN = 8,                // MOD 8xx, XM 8xx
    SAMPLE_OFFSET = 9,          // MOD 9xx, XM 9xx, S3M Oxx
    PRO_VOLUME_SLIDE = 10,      // MOD Axy
    POSITION_JUMP = 11,         // MOD Bxx, XM Bxx, S3M Bxx
    SET_VOLUME = 12,            // MOD Cxx, XM Cxx
    PATTERN_BREAK = 13,         // MOD Dxx, XM Dxx, S3M Cxx
    EXTENDED = 14,              // MOD Exy, XM Exy, S3M Sxy: the parameter holds a sub-code below
    PRO_SPEED = 15,             // MOD Fxx, XM Fxx: speed up to 32, BPM above
    S3M_SPEED = 16,             // S3M Axx
    S3M_VOLUME_SLIDE = 17,      // S3M Dxy
    S3M_PORTA_DOWN = 18,        // S3M Exx
    S3M_PORTA_UP = 19,          // S3M Fxx
    TREMOR = 20,                // S3M Ixy, XM Txy
    S3M_ARPEGGIO = 21,          // S3M Jxy
    S3M_VIBRATO_SLIDE = 22,     // S3M Kxy: vibrato and volume slide
    S3M_TONE_PORTA_SLIDE = 23,  // S3M Lxy: tone portamento and volume slide
    RETRIGGER = 24,             // S3M Qxy, XM Rxy
    S3M_TREMOLO = 25,           // S3M Rxy
    S3M_TEMPO = 26,             // S3M Txx: BPM, or a tempo slide
    FINE_VIBRATO = 27,          // S3M Uxy
    SET_GLOBAL_VOLUME = 28,     // S3M Vxx, XM Gxx
    S3M_SET_PAN = 29,           // S3M Xxx
    XM_PORTA_UP = 30,           // XM 1xx
    XM_PORTA_DOWN = 31,         // XM 2xx
    XM_TONE_PORTA_SLIDE = 32,   // XM 5xy
    XM_VIBRATO_SLIDE = 33,      // XM 6xy
    XM_VOLUME_SLIDE = 34,       // XM Axy
    GLOBAL_VOLUME_SLIDE = 35,   // XM Hxy
    KEY_OFF = 36,               // XM Kxx
    SET_ENVELOPE_POSITION = 37, // XM Lxx
    PAN_SLIDE = 38,             // XM Pxy
    XM_EXTRA_FINE_PORTA = 39,   // XM X1x, X2x
};

// The sub-codes of EXTENDED: the parameter is sub-code x 16 + value, so that the MOD E commands keep
// their own numbers and the S3M and XM forms that act otherwise get numbers past them.
enum Extended : int {
    FINE_PORTA_UP = 1,        // MOD E1x
    FINE_PORTA_DOWN = 2,      // MOD E2x
    GLISSANDO = 3,            // E3x, S3M S1x
    VIBRATO_WAVEFORM = 4,     // E4x, S3M S3x
    FINETUNE = 5,             // E5x, S3M S2x: ignored
    PATTERN_LOOP = 6,         // E6x, S3M SBx
    TREMOLO_WAVEFORM = 7,     // E7x, S3M S4x
    FINE_PAN = 8,             // E8x, S3M S8x
    RETRIGGER_NOTE = 9,       // E9x
    FINE_VOLUME_UP = 10,      // MOD EAx
    FINE_VOLUME_DOWN = 11,    // MOD EBx
    NOTE_CUT = 12,            // ECx, S3M SCx
    NOTE_DELAY = 13,          // EDx, S3M SDx
    PATTERN_DELAY = 14,       // EEx, S3M SEx
    S3M_OLD_STEREO = 16,      // S3M SAx
    XM_FINE_PORTA_UP = 17,    // XM E1x, with its own memory
    XM_FINE_PORTA_DOWN = 18,  // XM E2x
    XM_FINE_VOLUME_UP = 19,   // XM EAx
    XM_FINE_VOLUME_DOWN = 20, // XM EBx
    S3M_REPEAT = 21,          // S3M S00: nothing, or under Scream Tracker 3's rules the S command of
                              // the channel's last parameter
};

// The parameter of an EXTENDED cell.
constexpr int extended(Extended sub, int value) {
    return sub * 16 + value;
}
constexpr Extended extended_sub(int p) {
    return static_cast<Extended>(p / 16);
}
// The highest parameter an EXTENDED cell can hold.
constexpr int LAST_EXTENDED = extended(S3M_REPEAT, 0);

// A cell's note below zero is a command, not a pitch.
constexpr int CUT_NOTE = -1;
constexpr int KEY_OFF_NOTE = -2;

// The volume column (XM's, kept as it is): 0x10..0x50 set a volume 0..64; above them the high
// nibble names a command and the low nibble is its value.
constexpr int COLUMN_LOWEST_VOLUME = 0x10, COLUMN_HIGHEST_VOLUME = 0x50;
enum Column : int {
    COLUMN_SLIDE_DOWN = 6,
    COLUMN_SLIDE_UP = 7,
    COLUMN_FINE_DOWN = 8,
    COLUMN_FINE_UP = 9,
    COLUMN_VIBRATO_SPEED = 10,
    COLUMN_VIBRATO = 11,
    COLUMN_PAN = 12,
    COLUMN_PAN_LEFT = 13,
    COLUMN_PAN_RIGHT = 14,
    COLUMN_TONE_PORTA = 15,
};
constexpr int column_command(int volume) {
    return volume / 16;
}
constexpr bool column_sets_volume(int volume) {
    return volume >= COLUMN_LOWEST_VOLUME && volume <= COLUMN_HIGHEST_VOLUME;
}

} // namespace fx

#endif
