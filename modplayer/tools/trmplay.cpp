// trmplay: the TRMOD player from the command line.
#include "live_play.h"
#include "offline_run.h"
#include "trmod.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char USAGE[] =
    "Usage: trmplay FILE\n"
    "       trmplay --render OUT.wav [--max-seconds N] FILE\n"
    "       trmplay --trace [--max-seconds N] FILE\n"
    "       trmplay --info FILE\n"
    "       trmplay --convert OUT.trm FILE\n"
    "       trmplay --help\n"
    "\n"
    "  FILE               play the song once through the sound card, with a status line\n"
    "                     (order/length, pattern, row, speed/BPM, volume, time).\n"
    "                     Keys: space pauses, n and p go to the next and previous order,\n"
    "                     + and - change the volume, q or Escape quits. Allegro needs a\n"
    "                     display or a console; without one, or without a sound card, it\n"
    "                     reports \"no sound device\" and exits with status 1.\n"
    "  --render OUT.wav   render the song once, looping off, at 44100 Hz, 16-bit stereo, and\n"
    "                     print \"rendered: S seconds, ended: song-end\" (or \"ended: limit\").\n"
    "                     The extension chooses the format: .flac FLAC, .ogg or .oga Ogg Vorbis,\n"
    "                     any other name WAV. OUT.wav may be /dev/null, or - for a WAV on\n"
    "                     standard output (the summary line then goes to standard error).\n"
    "  --trace            the same run without audio: one line per tick,\n"
    "                     \"order row tick speed bpm\", then per channel\n"
    "                     \" | sample volume pan frequency\" as last handed to its voice (sample\n"
    "                     1-based, 0 when the voice is stopped; volume and pan 0 to 255;\n"
    "                     frequency in Hz). The summary goes to standard error.\n"
    "  --max-seconds N    stop rendering or tracing after N seconds of audio (default 600): a\n"
    "                     song that jumps backwards never ends.\n"
    "  --info FILE        print what the player reads from a module, one \"key: value\" line\n"
    "                     each: format, title, channels, patterns, orders, samples, instruments.\n"
    "                     IT files, plain or inside an Unreal package, are recognised but not\n"
    "                     played: their format and title, the title once more as the player\n"
    "                     refuses them, then the refusal on standard error and exit status 1.\n"
    "  --convert OUT.trm  write the module in TRMOD's own format (TRM), which plays exactly\n"
    "                     like the original, and print \"converted: OUT.trm\". A module holding\n"
    "                     a value the format cannot store is refused, and no file is written.\n"
    "  --help             print this text.\n"
    "\n"
    "FILE may be a MOD, S3M, XM or TRM module, or name an object inside an Allegro datafile:\n"
    "\"music.dat#SONG\". It may be kept in a gzip, bzip2, xz or zip file: the first module\n"
    "inside is read, and an archive that unpacks to more than 64 MB before it is refused.\n"
    "Old 15-sample MOD files, which carry no signature, are recognised too.\n"
    "A file that is not a module is reported on standard error, with exit status 1.\n";

enum class Mode { play, render, trace, info, convert };

struct Options {
    Mode mode = Mode::play;
    const char *out = nullptr;
    double max_seconds = 600;
    const char *file = nullptr;
};

bool parse_seconds(const char *text, double &seconds) {
    char *end = nullptr;
    seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && seconds >= 0;
}

// False on a command line that does not fit the usage.
bool parse(int argc, char **argv, Options &o) {
    for (int n = 1; n < argc; ++n) {
        const std::string arg = argv[n];
        const bool has_value = n + 1 < argc;
        if (arg == "--render" && has_value && o.mode == Mode::play) {
            o.mode = Mode::render;
            o.out = argv[++n];
        } else if (arg == "--convert" && has_value && o.mode == Mode::play) {
            o.mode = Mode::convert;
            o.out = argv[++n];
        } else if (arg == "--trace" && o.mode == Mode::play) {
            o.mode = Mode::trace;
        } else if (arg == "--info" && o.mode == Mode::play) {
            o.mode = Mode::info;
        } else if (arg == "--max-seconds" && has_value) {
            if (!parse_seconds(argv[++n], o.max_seconds)) return false;
        } else if (arg != "-" && arg.compare(0, 1, "-") == 0) {
            return false;
        } else if (!o.file) {
            o.file = argv[n];
        } else {
            return false;
        }
    }
    return o.file != nullptr;
}

// The title as stored, up to its first zero byte.
void print_title(const TRMOD_INFO &info) {
    std::printf("title: %.*s\n", static_cast<int>(strnlen(info.name, sizeof info.name)), info.name);
}

// The format and title of a file the player recognises, whether or not it plays it.
int print_format(const char *filename) {
    TRMOD_INFO info{};
    if (get_mod_info(filename, &info) != 1) {
        std::fprintf(stderr, "trmplay: %s\n", trmod_error);
        return 1;
    }
    std::printf("format: %.*s\n", static_cast<int>(strnlen(info.type_name, sizeof info.type_name)),
                info.type_name);
    print_title(info);
    std::fflush(stdout);
    return 0;
}

void print_counts(const TRMOD *module) {
    std::printf("channels: %d\n", module->no_chn);
    std::printf("patterns: %d\n", module->no_pat);
    std::printf("orders: %d\n", module->no_trk);
    std::printf("samples: %d\n", module->no_sample);
    std::printf("instruments: %d\n", module->no_instrument);
}

int convert(TRMOD *module, const char *out_path) {
    if (save_trm(module, out_path) != 1) {
        std::fprintf(stderr, "trmplay: %s\n", trmod_error);
        return 1;
    }
    std::printf("converted: %s\n", out_path);
    return 0;
}

// Live play needs Allegro's own system driver (a display or a console) for its timer and sound;
// everything else reads files only. Returns false when no system could be installed at all.
bool start_allegro(Mode mode, bool &has_system_driver) {
    has_system_driver = mode == Mode::play && install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) == 0;
    return has_system_driver || install_allegro(SYSTEM_NONE, &errno, std::atexit) == 0;
}

int run(const Options &o) {
    bool has_system_driver = false;
    if (!start_allegro(o.mode, has_system_driver)) {
        std::fprintf(stderr, "trmplay: %s\n", allegro_error);
        return 1;
    }
    // Someone who names an old file wants it read, signature or not.
    enable_m15 = -1;
    if (o.mode == Mode::info && print_format(o.file) != 0) return 1;
    TRMOD *module = load_mod(o.file);
    if (!module) {
        std::fprintf(stderr, "trmplay: %s\n", trmod_error);
        return 1;
    }
    int status = 0;
    switch (o.mode) {
    case Mode::info:
        print_counts(module);
        break;
    case Mode::convert:
        status = convert(module, o.out);
        break;
    case Mode::render:
        status = render_to_file(module, o.out, o.max_seconds);
        break;
    case Mode::trace:
        status = trace_ticks(module, o.max_seconds);
        break;
    case Mode::play:
        if (has_system_driver) {
            status = play_live(module);
        } else {
            std::fprintf(stderr, "trmplay: no sound device: Allegro needs a display or a console to play\n");
            status = 1;
        }
        break;
    }
    destroy_mod(module);
    return status;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    return run(options);
}
END_OF_MAIN()
