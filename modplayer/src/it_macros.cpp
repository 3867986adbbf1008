// The MIDI macro table an IT song may carry, and Impulse Tracker's defaults for a song without one.
#include "it_parts.h"

#include <cstdio>

namespace {

constexpr int SPECIAL_EDIT_HISTORY = 0x02;
constexpr int SPECIAL_MIDI_MACROS = 0x08;
constexpr int EDIT_ENTRY_SIZE = 8;
constexpr int MACRO_SIZE = 32;
constexpr int GLOBAL_MACROS = 9; // start, stop, note on ...: the player sends none of them

} // namespace

ItMacros::ItMacros() {
    parametered[0] = "F0F000z";
    for (int n = 0; n < 16; ++n) {
        char text[MACRO_SIZE];
        std::snprintf(text, sizeof text, "F0F001%02X", n * 8);
        fixed[n] = text;
    }
}

void read_it_macros(ModuleReader &in, int special, ItMacros &macros) {
    if (special & SPECIAL_EDIT_HISTORY) in.skip(static_cast<long>(in.le16()) * EDIT_ENTRY_SIZE);
    if (!(special & SPECIAL_MIDI_MACROS)) return;
    unsigned char text[MACRO_SIZE];
    in.skip(GLOBAL_MACROS * MACRO_SIZE);
    for (std::string &m : macros.parametered) {
        in.read(text, MACRO_SIZE);
        m = it_text(text, MACRO_SIZE);
    }
    for (std::string &m : macros.fixed) {
        in.read(text, MACRO_SIZE);
        m = it_text(text, MACRO_SIZE);
    }
    // A table cut short by the end of the file is no table.
    if (in.past_end()) macros = ItMacros();
}
