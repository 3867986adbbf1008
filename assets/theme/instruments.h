// The theme's synthesised instruments, in XM instrument order.
#pragma once

#include "theme/xm_writer.h"

#include <vector>

namespace theme {

// 1-based instrument numbers as pattern cells name them.
enum InstrumentNumber : std::uint8_t {
    kick = 1,
    snare,
    closed_hat,
    open_hat,
    bass,
    lead,
    arp,
    pad,
    echo, // the lead's sound, quieter and panned the other way, for the delayed copy of the melody
};

// All instruments, index i holding instrument number i + 1. Each has one sample, a volume
// envelope and a fade-out; the same call always returns the same data.
std::vector<xm::Instrument> make_instruments();

} // namespace theme
