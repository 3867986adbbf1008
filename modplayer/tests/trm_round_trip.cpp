#include "trm_round_trip.h"

#include "mod_writer.h"
#include "recording_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

Module through_trm(TRMOD *j) {
    TempFile file({}, ".trm");
    if (save_trm(j, file.path()) != 1) return nullptr;
    return Module(load_mod(file.path()));
}

std::vector<std::string> voice_calls(TRMOD *j, int loop, int voices, int ticks) {
    // Both runs begin with a fresh install, whatever came before.
    stop_mod();
    remove_mod();
    recorder = Recorder{};
    // The random vibrato and tremolo waveforms draw from rand(): both runs start from one seed.
    std::srand(1);
    if (install_mod(voices) != 1) return {"install_mod failed"};
    // play_mod leaves a pending track request alone; an earlier run may have left one.
    mi.skip_pos = mi.skip_trk = 0;
    play_mod(j, loop);
    for (int t = 0; t < ticks && is_mod_playing(); ++t) {
        recorder.calls.push_back("tick " + std::to_string(t));
        mod_interrupt();
    }
    std::vector<std::string> calls = recorder.calls;
    stop_mod();
    remove_mod();
    return calls;
}

void expect_plays_alike_through_trm(TRMOD *j, int loop, int voices, int ticks, const std::string &what) {
    SCOPED_TRACE(what + " through TRM");
    Module copy = through_trm(j);
    ASSERT_TRUE(copy) << trmod_error;
    const std::vector<std::string> original = voice_calls(j, loop, voices, ticks);
    const std::vector<std::string> again = voice_calls(copy.get(), loop, voices, ticks);
    // The first difference says more than the whole lists.
    const std::size_t common = std::min(original.size(), again.size());
    for (std::size_t n = 0; n < common; ++n) ASSERT_EQ(original[n], again[n]) << "call " << n;
    EXPECT_EQ(original.size(), again.size());
}
