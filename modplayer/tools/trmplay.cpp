// trmplay: the TRMOD player from the command line.
#include "module_report.h"
#include "offline_run.h"
#include "playlist.h"
#include "render_into.h"
#include "reported_load.h"
#include "trmod.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Printed whole to standard output for --help with status 0, and to standard error with status 2
// whenever parse rejects the command line, so it must describe every option parse accepts.
const char USAGE[] =
    "Usage: trmplay [--rules BOOK] [--loop] FILE...\n"
    "       trmplay --render OUT.wav [--rules BOOK] [--max-seconds N] FILE\n"
    "       trmplay --render DIR/ [--rules BOOK] [--max-seconds N] FILE...\n"
    "       trmplay --trace [--rules BOOK] [--max-seconds N] FILE\n"
    "       trmplay --info [--json] [--rules BOOK] [--max-seconds N] FILE...\n"
    "       trmplay --convert OUT.trm FILE\n"
    "       trmplay --help\n"
    "\n"
    "  FILE...            play the songs one after another through the sound card, each once,\n"
    "                     with a status line (order/length, pattern, row, speed/BPM, volume,\n"
    "                     time). Keys: space pauses, n and p go to the next and previous order,\n"
    "                     Enter and Backspace to the next and previous file, + and - change the\n"
    "                     volume, q or Escape quits. Allegro needs a display or a console;\n"
    "                     without one, or without a sound card, it reports \"no sound device\"\n"
    "                     and exits with status 1.\n"
    "  --loop             start the list again after its last file, until q or Escape.\n"
    "  --render OUT.wav   render the song once, looping off, at 44100 Hz, 16-bit stereo, and\n"
    "                     print \"rendered: S seconds, ended: song-end\" (or \"ended: limit\").\n"
    "                     The extension chooses the format: .flac FLAC, .ogg or .oga Ogg Vorbis,\n"
    "                     any other name WAV. OUT.wav may be /dev/null, or - for a WAV on\n"
    "                     standard output (the summary line then goes to standard error).\n"
    "  --render DIR/      render each FILE to DIR/N-NAME.wav: N its place in the list, padded\n"
    "                     with zeros so that the outputs sort in the list's order, NAME its file\n"
    "                     name. Equally named files from different folders get outputs of their\n"
    "                     own; a FILE whose output would be one of the FILEs is refused. Each\n"
    "                     summary line ends with \", to: DIR/N-NAME.wav\". DIR ends in / unless it\n"
    "                     exists already, and is created when missing.\n"
    "  --trace            the same run without audio: one line per tick,\n"
    "                     \"order row tick speed bpm\", then per channel\n"
    "                     \" | sample volume pan frequency\" as last handed to its voice (sample\n"
    "                     1-based, 0 when the voice is stopped; volume and pan 0 to 255;\n"
    "                     frequency in Hz). An IT song's notes take voices as they come and may\n"
    "                     go on in the background: its columns are its first voices, as many as\n"
    "                     it has channels. The summary goes to standard error.\n"
    "  --max-seconds N    stop rendering, tracing or timing after N seconds of audio (default\n"
    "                     600): a song that jumps backwards never ends.\n"
    "  --rules BOOK       the rules the songs play by, for playing, rendering, tracing and\n"
    "                     timing alike: \"tracker\" (the default) plays each as its tracker did,\n"
    "                     MOD as ProTracker, S3M as Scream Tracker 3, XM as FastTracker 2;\n"
    "                     \"classic\" by the player's own rules, as the game plays its music.\n"
    "                     IT always plays by Impulse Tracker's rules.\n"
    "  --info FILE...     print what the player reads from a module, one \"key: value\" line\n"
    "                     each: format, title, channels, patterns, orders, samples, instruments,\n"
    "                     then \"length: S seconds, ended: song-end\" (the run of --render without\n"
    "                     the audio, so --max-seconds caps it too: \"ended: limit\"), then the\n"
    "                     names the file gives its instruments and samples, one per line:\n"
    "                     \"instrument N: NAME\", \"sample N: NAME\" (bytes outside printable ASCII\n"
    "                     show as ?). With several files each report begins with \"file: FILE\",\n"
    "                     and an empty line separates them. An IT file in sample mode has no\n"
    "                     instruments to play with: it shows none.\n"
    "  --json             with --info: the same as one JSON object, or an array of them for\n"
    "                     several files, with the keys file, format, title, channels, patterns,\n"
    "                     orders, samples, instruments, seconds, ended, instrument_names,\n"
    "                     sample_names, and error for a file that could not be read in full.\n"
    "                     Strings hold one character per byte: bytes outside printable ASCII are\n"
    "                     written \\u00XX, so encoding a string as Latin-1 gives the file's bytes.\n"
    "  --convert OUT.trm  write the module in TRMOD's own format (TRM), which plays exactly\n"
    "                     like the original, and print \"converted: OUT.trm\". A module holding\n"
    "                     a value the format cannot store is refused, and no file is written;\n"
    "                     so is every IT module: TRM has no place for its cells, its instruments\n"
    "                     (envelopes, new-note actions, filter) or its samples' sustain loops.\n"
    "  --help             print this text.\n"
    "\n"
    "FILE may be a MOD, S3M, XM, IT or TRM module, an S3M, XM or IT module inside an Unreal\n"
    "package, or name an object inside an Allegro datafile: \"music.dat#SONG\".\n"
    "It may be kept in a gzip, bzip2, xz or zip file: the first module inside is read, and an\n"
    "archive that unpacks to more than 64 MB before it is refused.\n"
    "Old 15-sample MOD files, which carry no signature, are recognised too.\n"
    "A file that is not a module is reported on standard error, with exit status 1. Of several\n"
    "files, each one that fails is reported as \"trmplay: FILE: reason\" and skipped, the others\n"
    "are played, rendered or read, and the exit status is 1 when any failed.\n";

// One mode per run: play is the default, and each mode option is only taken while the mode is
// still play.
enum class Mode { play, render, trace, info, convert };

// Filled in by parse and then checked as a whole by fits; the defaults hold for any option not
// given.
struct Options {
    Mode mode = Mode::play;
    // The argument that followed --render or --convert, a file or a directory path; null in the
    // other modes.
    const char *out = nullptr;
    double max_seconds = 600;
    int rules = TRMOD_RULES_TRACKER;
    bool loop = false;
    bool json = false;
    // Pointers into argv in command-line order, which is also the order of playing, rendering and
    // reporting.
    std::vector<const char *> files;
};

// Accepts only a whole, non-negative number: "12.5" gives 12.5, while "12s" stops strtod at the s
// and fails, "" leaves end at text and fails, "-3" fails the sign test, and a NaN fails because it
// compares false.
bool parse_seconds(const char *text, double &seconds) {
    char *end = nullptr;
    seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && seconds >= 0;
}

// Whether the options go together: a trace and a conversion take one file (a trace is compared
// line by line with another, and has no place to name its file); several files render only into a
// directory; --loop is for listening, --json for --info.
bool fits(const Options &o) {
    if (o.files.empty()) return false;
    const bool one_file = o.files.size() == 1;
    // For example "--trace a.mod b.mod" is refused here rather than tracing only one of them.
    if ((o.mode == Mode::trace || o.mode == Mode::convert) && !one_file) return false;
    // Several files with --render need an output that names_a_directory accepts; "--render out.wav
    // a.mod b.mod" is refused.
    if (o.mode == Mode::render && !one_file && !names_a_directory(o.out)) return false;
    if (o.loop && o.mode != Mode::play) return false;
    return !o.json || o.mode == Mode::info;
}

// False on a command line that does not fit the usage.
bool parse(int argc, char **argv, Options &o) {
    // Options and files may come in any order; a later --max-seconds or --rules overrides an
    // earlier one.
    for (int n = 1; n < argc; ++n) {
        const std::string arg = argv[n];
        // An option that needs a value but comes last is not matched below and falls to the dash
        // branch, so "trmplay a.mod --render" is a usage error.
        const bool has_value = n + 1 < argc;
        // The mode test makes a second mode option, as in "--render x.wav --trace", skip this
        // branch and be refused as an unknown option.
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
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--loop") {
            o.loop = true;
        } else if (arg == "--max-seconds" && has_value) {
            // A bad value ends the parse at once with a usage error rather than keeping the
            // default.
            if (!parse_seconds(argv[++n], o.max_seconds)) return false;
        } else if (arg == "--rules" && has_value) {
            const std::string book = argv[++n];
            // Only the two book names are known; any other is a usage error, and tracker stays the
            // default when --rules is absent.
            if (book != "tracker" && book != "classic") return false;
            o.rules = book == "tracker" ? TRMOD_RULES_TRACKER : TRMOD_RULES_CLASSIC;
        } else if (arg != "-" && arg.compare(0, 1, "-") == 0) {
            return false;
        } else {
            o.files.push_back(argv[n]);
        }
    }
    return fits(o);
}

int convert(TRMOD *module, const char *out_path) {
    // save_trm reports success with 1; any other result leaves the reason in trmod_error, printed
    // without a file name since only one file is converted.
    if (save_trm(module, out_path) != 1) {
        std::fprintf(stderr, "trmplay: %s\n", trmod_error);
        return 1;
    }
    std::printf("converted: %s\n", out_path);
    return 0;
}

// Each report as it is read, failures reported after what was read.
int print_info_text(const Options &o) {
    // With several files each report is headed by its name and each failure names its file.
    const bool in_list = o.files.size() > 1;
    int status = 0;
    for (std::size_t n = 0; n < o.files.size(); ++n) {
        if (n > 0) std::printf("\n");
        if (in_list) std::printf("file: %s\n", o.files[n]);
        // print_identity_text goes in as the callback, and print_contents_text runs even for a
        // report with an error, so whatever was read before the failure is still shown.
        const ModuleReport r = read_module_report(o.files[n], o.max_seconds, print_identity_text);
        print_contents_text(r);
        // A failure sets the exit status but does not stop the loop: the remaining files are still
        // read.
        if (!r.error.empty()) {
            report_failure(o.files[n], in_list, r.error.c_str());
            status = 1;
        }
    }
    return status;
}

// Every file's report, failures included, so that a script finds one entry per file.
int print_info_json(const Options &o) {
    const bool in_list = o.files.size() > 1;
    std::vector<ModuleReport> reports;
    int status = 0;
    for (const char *file : o.files) {
        // The callback does nothing, so standard output holds only the JSON written at the end;
        // failure messages go to standard error as each file is read.
        reports.push_back(read_module_report(file, o.max_seconds, [](const ModuleReport &) {}));
        if (reports.back().error.empty()) continue;
        report_failure(file, in_list, reports.back().error.c_str());
        status = 1;
    }
    // in_list selects between a single object and an array, as the usage text describes.
    print_reports_json(reports, in_list);
    return status;
}

// Live play needs Allegro's own system driver (a display or a console) for its timer and sound;
// everything else reads files only. Returns false when no system could be installed at all.
bool start_allegro(Mode mode, bool &has_system_driver) {
    // Only play tries to autodetect a system driver; when that fails, or in any other mode,
    // SYSTEM_NONE is installed instead, which needs no display.
    has_system_driver = mode == Mode::play && install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) == 0;
    return has_system_driver || install_allegro(SYSTEM_NONE, &errno, std::atexit) == 0;
}

// The modes that take one file: render to one output, trace, convert.
int run_one(const Options &o) {
    // in_list is false: with one file, the failure message names no file.
    TRMOD *module = load_reported(o.files[0], false);
    if (!module) return 1;
    int status = 0;
    switch (o.mode) {
    case Mode::render:
        status = render_to_file(module, o.out, o.max_seconds, false);
        break;
    case Mode::trace:
        status = trace_ticks(module, o.max_seconds);
        break;
    // run_one is called only for render, trace and convert, so this branch is the conversion.
    default:
        status = convert(module, o.out);
        break;
    }
    // The module is destroyed on every path after a successful load, whatever the mode's status.
    destroy_mod(module);
    return status;
}

int run(const Options &o) {
    bool has_system_driver = false;
    // Failing even to install SYSTEM_NONE ends every mode, with Allegro's own reason.
    if (!start_allegro(o.mode, has_system_driver)) {
        std::fprintf(stderr, "trmplay: %s\n", allegro_error);
        return 1;
    }
    // Someone who names an old file wants it read, signature or not.
    enable_m15 = -1;
    // Set once before any module is loaded, so playing, rendering, tracing and timing all follow
    // the same book.
    set_mod_rules(o.rules);
    switch (o.mode) {
    case Mode::info:
        return o.json ? print_info_json(o) : print_info_text(o);
    case Mode::play:
        // has_system_driver is only set in play mode when autodetection succeeded; without it the
        // list is not played and the status is 1.
        if (!has_system_driver) {
            std::fprintf(stderr, "trmplay: no sound device: Allegro needs a display or a console to play\n");
            return 1;
        }
        return play_list(o.files, o.loop);
    case Mode::render:
        // A directory output renders each file into it; a single output file goes through run_one.
        if (names_a_directory(o.out)) return render_into(o.out, o.files, o.max_seconds);
        return run_one(o);
    default:
        return run_one(o);
    }
}

} // namespace

int main(int argc, char **argv) {
    // --help counts only as the sole argument; it prints to standard output and succeeds.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    Options options;
    // Status 2 marks a command line that fits no usage, apart from 1 for a file or device that
    // failed.
    if (!parse(argc, argv, options)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    return run(options);
}
// Allegro 4's END_OF_MAIN follows main so the library can provide the platform's real entry point
// where it needs to.
END_OF_MAIN()
