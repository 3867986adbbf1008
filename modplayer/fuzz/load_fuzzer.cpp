// Any byte string through every detector and loader (15-sample MODs included); whatever loads
// plays for a bounded number of ticks through the software mixer, then is destroyed.
#include "fuzz_input.h"
#include "renderer.h"
#include "trmod.h"

#include <algorithm>
#include <vector>

namespace {

// About six seconds at the default tempo: enough to reach effects a few rows in.
constexpr int max_ticks = 300;
// A low rate keeps the mixing cheap; the mixer's paths are the same at any rate.
constexpr int mix_rate = 8000;

void play_bounded(TRMOD *module) {
    trmod_render::Renderer renderer(mix_rate);
    // As trmplay has it: an IT module gets every voice, for the notes its new-note actions keep
    // sounding in the background.
    install_mod((module->flag & TRMOD_FLAG_IT) ? TRMOD_MAX_CHANNELS
                                               : std::clamp(module->no_chn, 1, TRMOD_MAX_CHANNELS));
    play_mod(module, 0);
    std::vector<std::int16_t> audio;
    for (int tick = 0; tick < max_ticks && is_mod_playing(); tick++) {
        audio.clear();
        renderer.step(&audio);
    }
    remove_mod(); // stops the song and gives the voices back before the mixer goes
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const char *path = input_as_file(data, size);
    enable_m15 = 1;
    TRMOD *module = load_mod(path);
    if (!module) return 0;
    play_bounded(module);
    destroy_mod(module);
    return 0;
}
