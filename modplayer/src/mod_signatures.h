// The signatures of 31-sample MOD files (four bytes at offset 1080) and what each says about the
// file: its channel count, and where a tracker laid out its patterns or finetunes its own way.
#ifndef TRMOD_MOD_SIGNATURES_H
#define TRMOD_MOD_SIGNATURES_H

// How the file of a signature differs from a Protracker file.
enum class ModLayout : unsigned char {
    PROTRACKER,
    // Digital Tracker: four bytes (00 40 00 00) lie between the signature and the patterns.
    DIGITAL_TRACKER,
    // Startrekker 8 channels: each pattern is stored as two four-channel patterns, channels 1-4
    // then 5-8, and the order table counts the stored halves (0, 2, 4 ...).
    STARTREKKER_8,
    // His Master's NoiseTracker: the finetune byte counts sixteenths of a semitone down (hmn_c2spd).
    HIS_MASTERS_NOISE,
};

struct ModSignature {
    char id[5];
    signed char channels;
    ModLayout layout;
};

// The row of the signature's four bytes, or the table's last row (the "32FW" marker, never accepted,
// whose 4 channels serve every unknown signature) when none matches.
const ModSignature &find_mod_signature(const unsigned char *bytes);
// True for every row but the marker.
bool is_known_mod_signature(const ModSignature &row);

// The C-2 rate of a His Master's NoiseTracker finetune byte.
int hmn_c2spd(int finetune_byte);

#endif
