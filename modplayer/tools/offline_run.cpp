#include "offline_run.h"

#include "audio_file_writer.h"
#include "renderer.h"
#include "software_song.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

long limit_frames(double max_seconds) {
    return static_cast<long>(std::max(0.0, max_seconds) * SONG_RATE);
}

// "rendered: 7.68 seconds, ended: song-end", and ", to: OUT" when `output` is given.
void print_summary(std::FILE *to, const char *what, const SongLength &length, const char *output) {
    std::fprintf(to, "%s: %s%s%s\n", what, length.describe().c_str(), output ? ", to: " : "",
                 output ? output : "");
}

// Sample number of a voice, 1-based; 0 for a stopped voice or one on no sample of the module. An IT
// sample held in its sustain loop plays through a second record over the same frames: the frames
// name it.
int sample_number(const TRMOD *module, const trmod_render::Renderer::Voice &v) {
    if (!v.playing || !v.sample) return 0;
    for (int n = 0; n < module->no_sample; ++n) {
        const SAMPLE &s = module->s[n];
        if (v.sample == &s || (v.sample->data && v.sample->data == s.data)) return n + 1;
    }
    return 0;
}

// Called after each tick that made sound (the tick that ends the song makes none); false stops the
// run there.
using TickProc = std::function<bool(const trmod_render::Renderer &)>;

// The one run behind rendering, tracing and timing: the song tick by tick until it ends or its
// audio reaches the limit. With `audio`, each tick's frames, cut at the limit, are there for
// `each_tick`.
SongLength run_song(TRMOD *module, double max_seconds, std::vector<std::int16_t> *audio,
                    const TickProc &each_tick) {
    SoftwareSong song(module);
    const long limit = limit_frames(max_seconds);
    long heard = 0;
    while (heard < limit) {
        if (audio) audio->clear();
        if (!song.tick(audio)) return {heard, true};
        const long before = heard;
        heard = std::min(song.renderer().frames(), limit);
        if (audio) audio->resize(static_cast<std::size_t>(2 * (heard - before)));
        if (!each_tick(song.renderer())) break;
    }
    return {heard, false};
}

} // namespace

std::string SongLength::describe() const {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f seconds, ended: %s", seconds(), ended_by());
    return text;
}

double SongLength::seconds() const {
    return static_cast<double>(frames) / SONG_RATE;
}

const char *SongLength::ended_by() const {
    return ended ? "song-end" : "limit";
}

int render_to_file(TRMOD *module, const char *out_path, double max_seconds, bool name_output) {
    trmod_render::AudioFileWriter audio;
    if (!audio.open(out_path, SONG_RATE)) {
        std::fprintf(stderr, "trmplay: cannot write %s\n", out_path);
        return 1;
    }
    std::vector<std::int16_t> block;
    const SongLength length = run_song(module, max_seconds, &block, [&](const trmod_render::Renderer &) {
        return audio.write(block.data(), block.size() / 2);
    });
    if (!audio.close()) {
        std::fprintf(stderr, "trmplay: cannot write %s\n", out_path);
        return 1;
    }
    // The audio may be on standard output: the summary then goes to standard error.
    print_summary(std::string(out_path) == "-" ? stderr : stdout, "rendered", length,
                  name_output ? out_path : nullptr);
    return 0;
}

SongLength render_to_memory(TRMOD *module, double max_seconds, std::vector<std::int16_t> &audio) {
    std::vector<std::int16_t> block;
    return run_song(module, max_seconds, &block, [&](const trmod_render::Renderer &) {
        audio.insert(audio.end(), block.begin(), block.end());
        return true;
    });
}

int trace_ticks(TRMOD *module, double max_seconds) {
    std::string line;
    const SongLength length = run_song(module, max_seconds, nullptr, [&](const trmod_render::Renderer &r) {
        char field[64];
        std::snprintf(field, sizeof field, "%d %d %d %d %d", mi.trk, mi.pos, mi.tick, mi.tempo, mi.bpm);
        line = field;
        const int channels = std::min({module->no_chn, mi.max_chn, TRMOD_MAX_CHANNELS});
        for (int c = 0; c < channels; ++c) {
            const trmod_render::Renderer::Voice &v = r.voice(voice_table[c]);
            std::snprintf(field, sizeof field, " | %d %d %d %d", sample_number(module, v), v.volume, v.pan,
                          v.frequency);
            line += field;
        }
        std::puts(line.c_str());
        return true;
    });
    // Standard output holds nothing but tick lines, for tools that compare traces.
    print_summary(stderr, "traced", length, nullptr);
    return 0;
}

SongLength measure_song(TRMOD *module, double max_seconds) {
    return run_song(module, max_seconds, nullptr, [](const trmod_render::Renderer &) { return true; });
}
