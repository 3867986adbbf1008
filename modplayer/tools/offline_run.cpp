#include "offline_run.h"

#include "audio_file_writer.h"
#include "renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 44100;

// Installs the player on the software voices for one run and starts the song once.
class OfflineSong {
  public:
    explicit OfflineSong(TRMOD *module) : renderer_(RATE), module_(module) {
        // One voice per channel; a module without channels still gets one, so install succeeds.
        install_mod(std::clamp(module->no_chn, 1, TRMOD_MAX_CHANNELS));
        play_mod(module, 0);
    }
    ~OfflineSong() {
        // The voices belong to the software mixer: give them back before it goes.
        remove_mod();
    }
    OfflineSong(const OfflineSong &) = delete;
    OfflineSong &operator=(const OfflineSong &) = delete;

    // One tick; false once the song has ended (the tick that ended it made no sound of its own).
    bool tick(std::vector<std::int16_t> *out) {
        renderer_.step(out);
        return is_mod_playing() == -1;
    }
    trmod_render::Renderer &renderer() { return renderer_; }
    TRMOD *module() const { return module_; }

  private:
    trmod_render::Renderer renderer_;
    TRMOD *module_;
};

long limit_frames(double max_seconds) {
    return static_cast<long>(std::max(0.0, max_seconds) * RATE);
}

void print_summary(std::FILE *to, const char *what, long frames, bool ended) {
    std::fprintf(to, "%s: %.2f seconds, ended: %s\n", what, static_cast<double>(frames) / RATE,
                 ended ? "song-end" : "limit");
}

// Sample number of a voice, 1-based; 0 for a stopped voice or one on no sample of the module.
int sample_number(const TRMOD *module, const trmod_render::Renderer::Voice &v) {
    if (!v.playing || !v.sample) return 0;
    const std::ptrdiff_t n = v.sample - module->s;
    return n >= 0 && n < module->no_sample ? static_cast<int>(n) + 1 : 0;
}

} // namespace

int render_to_file(TRMOD *module, const char *out_path, double max_seconds) {
    trmod_render::AudioFileWriter audio;
    if (!audio.open(out_path, RATE)) {
        std::fprintf(stderr, "trmplay: cannot write %s\n", out_path);
        return 1;
    }
    const long limit = limit_frames(max_seconds);
    long written = 0;
    bool ended = false;
    {
        OfflineSong song(module);
        std::vector<std::int16_t> block;
        while (written < limit) {
            block.clear();
            if (!song.tick(&block)) {
                ended = true;
                break;
            }
            const long frames = std::min(static_cast<long>(block.size() / 2), limit - written);
            if (!audio.write(block.data(), static_cast<std::size_t>(frames))) break;
            written += frames;
        }
    }
    if (!audio.close()) {
        std::fprintf(stderr, "trmplay: cannot write %s\n", out_path);
        return 1;
    }
    // The audio may be on standard output: the summary then goes to standard error.
    print_summary(std::string(out_path) == "-" ? stderr : stdout, "rendered", written, ended);
    return 0;
}

int trace_ticks(TRMOD *module, double max_seconds) {
    OfflineSong song(module);
    trmod_render::Renderer &r = song.renderer();
    const long limit = limit_frames(max_seconds);
    const int channels = std::min({module->no_chn, mi.max_chn, TRMOD_MAX_CHANNELS});
    std::string line;
    bool ended = false;
    // Audio heard before the tick that ended the song, if one did.
    long heard = 0;
    while (heard < limit) {
        if (!song.tick(nullptr)) {
            ended = true;
            break;
        }
        heard = r.frames();
        char field[64];
        std::snprintf(field, sizeof field, "%d %d %d %d %d", mi.trk, mi.pos, mi.tick, mi.tempo, mi.bpm);
        line = field;
        for (int c = 0; c < channels; ++c) {
            const trmod_render::Renderer::Voice &v = r.voice(voice_table[c]);
            std::snprintf(field, sizeof field, " | %d %d %d %d", sample_number(module, v), v.volume, v.pan,
                          v.frequency);
            line += field;
        }
        std::puts(line.c_str());
    }
    // Standard output holds nothing but tick lines, for tools that compare traces.
    print_summary(stderr, "traced", std::min(heard, limit), ended);
    return 0;
}
