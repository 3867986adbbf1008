#include "mod_signatures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int SIGNATURE_SIZE = 4;
constexpr int ROWS = 91;

constexpr ModSignature row(const char (&id)[5], int channels, ModLayout layout = ModLayout::PROTRACKER) {
    return {{id[0], id[1], id[2], id[3], 0}, static_cast<signed char>(channels), layout};
}

// The signatures that libxmp (src/loaders/mod_load.c) and libopenmpt (soundlib/Load_mod.cpp,
// CheckMODMagic) recognise, with the channel counts they give them.
constexpr std::array<ModSignature, ROWS> make_signatures() {
    std::array<ModSignature, ROWS> t{};
    int n = 0;
    t[n++] = row("M.K.", 4);
    t[n++] = row("M!K!", 4);
    t[n++] = row("FLT4", 4);
    for (int c = 1; c <= 9; ++c) {
        t[n++] = {{static_cast<char>('0' + c), 'C', 'H', 'N', 0},
                  static_cast<signed char>(c),
                  ModLayout::PROTRACKER};
    }
    for (int c = 10; c <= 64; ++c) {
        t[n++] = {{static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), 'C', 'H', 0},
                  static_cast<signed char>(c),
                  ModLayout::PROTRACKER};
    }
    t[n++] = row("CD81", 8); // Octalyser (Atari STe/Falcon)
    t[n++] = row("OKTA", 8); // Oktalyzer
    t[n++] = row("16CN", 16);
    t[n++] = row("32CN", 32);
    t[n++] = row("CD61", 6);                               // Octalyser
    t[n++] = row("OCTA", 8);                               // Oktalyzer
    t[n++] = row("FA04", 4, ModLayout::DIGITAL_TRACKER);   // Digital Tracker (Atari Falcon)
    t[n++] = row("FA06", 6, ModLayout::DIGITAL_TRACKER);   //
    t[n++] = row("FA08", 8, ModLayout::DIGITAL_TRACKER);   //
    t[n++] = row("TDZ1", 1);                               // TakeTracker
    t[n++] = row("TDZ2", 2);                               //
    t[n++] = row("TDZ3", 3);                               //
    t[n++] = row("TDZ4", 4);                               // written by XModule (libxmp)
    t[n++] = row("N.T.", 4);                               // NoiseTracker
    t[n++] = row("M&K!", 4, ModLayout::HIS_MASTERS_NOISE); // His Master's NoiseTracker
    t[n++] = row("FEST", 4, ModLayout::HIS_MASTERS_NOISE); //
    t[n++] = row("NSMS", 4);                               // kingdomofpleasure.mod (libopenmpt)
    t[n++] = row("LARD", 4);                               // judgement_day_gvine.mod (libopenmpt)
    t[n++] = row("PATT", 4);                               // Protracker 3.6
    t[n++] = row("EXO4", 4);                               // Startrekker (Exolon)
    t[n++] = row("FLT8", 8, ModLayout::STARTREKKER_8);     // Startrekker
    t[n++] = row("EXO8", 8, ModLayout::STARTREKKER_8);     //
    t[n++] = row("WARD", 8);                               // the game Aleshar (libopenmpt)
    // Ends the table: never accepted as a signature, its count serves every unknown one.
    t[n++] = row("32FW", 4);
    return t;
}

constexpr std::array<ModSignature, ROWS> signatures = make_signatures();
constexpr int LAST = ROWS - 1;
static_assert(signatures[12].id[0] == '1' && signatures[12].id[1] == '0' && signatures[66].channels == 64,
              "the two-digit rows run from 10CH to 64CH");
static_assert(signatures[LAST].id[2] == 'F' && signatures[LAST].channels == 4 &&
                  signatures[LAST - 1].id[0] == 'W',
              "every row is filled and the table ends with the 32FW marker");

} // namespace

const ModSignature &find_mod_signature(const unsigned char *bytes) {
    for (int n = 0; n < LAST; ++n) {
        if (std::memcmp(signatures[n].id, bytes, SIGNATURE_SIZE) == 0) return signatures[n];
    }
    return signatures[LAST];
}

bool is_known_mod_signature(const ModSignature &r) {
    return &r != &signatures[LAST];
}

int hmn_c2spd(int finetune_byte) {
    // As libopenmpt reads these files: the XM finetune (1/128 semitone) is minus the byte times 8,
    // taken as a signed byte, so that 0..15 tune down by up to 15/16 of a semitone.
    const int xm_finetune = -static_cast<std::int8_t>(static_cast<std::uint8_t>(finetune_byte << 3));
    return static_cast<int>(std::lround(8363.0 * std::exp2(xm_finetune / (12.0 * 128.0))));
}
