// For the same real modules in one run: the tick routine's rate on its own, and render speed as a
// multiple of real time for our mixer next to libxmp and libmikmod, with the ratios ours/theirs.
#include "runs.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Real songs and the longer effect test songs, relative to the modules folder; then the largest IT
// cases, songs of real size with instruments, envelopes, background notes and the filter (the other
// large ones of it/, ins-ox, ins-xc and ins-xx, are ins-oc with other settings).
const char *const MODULES[] = {
    "cases/Gaffeltruck.mod",
    "cases/ode2ptk.mod",
    "cases/test.mod",
    "effects/ArpWraparound.mod",
    "effects/TempoChange.mod",
    "effects/PTRetrigger.mod",
    "effects/VibratoReset.mod",
    "effects/finetune.mod",
    "it/ZxxSecrets.it",
    "it/swaptest.it",
    "it/ins-oc.it",
    "it/DoubleSlideCompatGxx.it",
};
constexpr double LIMIT_SECONDS = 600;
// A measurement repeats its run until this much time has gone by, for steadier figures.
constexpr double MIN_WALL_SECONDS = 1.0;
constexpr int MAX_REPEATS = 50;

struct Measured {
    Run run;           // the first run (song length, end, error)
    double per_second; // audio seconds (or ticks) per wall-clock second
};

// The rate of the fastest repeat: on a shared machine the other runs mostly measure the neighbours.
Measured measure(const std::function<Run()> &engine, bool count_ticks) {
    Measured m{engine(), 0};
    if (!m.run.ok) return m;
    const auto rate = [count_ticks](const Run &r) {
        return r.wall_seconds > 0 ? (count_ticks ? r.ticks : r.audio_seconds) / r.wall_seconds : INFINITY;
    };
    m.per_second = rate(m.run);
    double wall = m.run.wall_seconds;
    for (int n = 1; n < MAX_REPEATS && wall < MIN_WALL_SECONDS; ++n) {
        const Run again = engine();
        m.per_second = std::max(m.per_second, rate(again));
        wall += again.wall_seconds;
    }
    return m;
}

Measured measure_file(Run (*engine)(const std::string &, double), const std::string &path, bool count_ticks) {
    return measure([&] { return engine(path, LIMIT_SECONDS); }, count_ticks);
}

// Song length as the engine found it; "+" when it stopped at the limit instead of the song's end.
std::string length(const Measured &m) {
    if (!m.run.ok) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%s", m.run.audio_seconds, m.run.ended ? "" : "+");
    return text;
}

std::string speed(const Measured &m) {
    if (!m.run.ok) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.0fx", m.per_second);
    return text;
}

struct RatioLog {
    double sum = 0;
    int count = 0;
    std::string add(const Measured &ours, const Measured &theirs) {
        if (!ours.run.ok || !theirs.run.ok) return "-";
        const double ratio = ours.per_second / theirs.per_second;
        sum += std::log(ratio);
        ++count;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", ratio);
        return text;
    }
    double geometric_mean() const { return count ? std::exp(sum / count) : NAN; }
};

} // namespace

int main() {
    // The player reads files through Allegro's packfiles, which want its system; no drivers needed.
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::fprintf(stderr, "render_bench: Allegro does not start: %s\n", allegro_error);
        return 1;
    }
    const std::filesystem::path dir = ROCKFALL_MODULES_DIR;
    std::printf("Rendering each song once (at most %.0f s of audio): 44100 Hz, 16-bit stereo, linear "
                "interpolation.\n",
                LIMIT_SECONDS);
    std::printf("Song seconds with + stopped at the limit; speeds are multiples of real time.\n\n");
    std::printf("%-26s %12s | %9s %9s %9s | %9s %9s %9s | %8s %8s\n", "module", "ticks/s", "trmod s", "xmp s",
                "mikmod s", "trmod", "libxmp", "mikmod", "/libxmp", "/mikmod");
    RatioLog vs_xmp, vs_mikmod;
    std::vector<std::string> problems;
    for (const char *name : MODULES) {
        const std::string path = (dir / name).string();
        const Measured ticks = measure_file(run_ticks, path, true);
        const Measured ours = measure_file(run_trmod, path, false);
        const Measured xmp = measure_file(run_libxmp, path, false);
        const Measured mikmod = measure_file(run_libmikmod, path, false);
        for (const auto &[engine, m] :
             {std::pair{"trmod", &ours}, {"libxmp", &xmp}, {"libmikmod", &mikmod}}) {
            if (!m->run.ok)
                problems.push_back(std::string(name) + ": " + engine + " skipped it: " + m->run.error);
        }
        char tick_rate[32] = "-";
        if (ticks.run.ok) std::snprintf(tick_rate, sizeof tick_rate, "%.0f", ticks.per_second);
        const std::string to_xmp = vs_xmp.add(ours, xmp);
        const std::string to_mikmod = vs_mikmod.add(ours, mikmod);
        std::printf("%-26s %12s | %9s %9s %9s | %9s %9s %9s | %8s %8s\n", name, tick_rate,
                    length(ours).c_str(), length(xmp).c_str(), length(mikmod).c_str(), speed(ours).c_str(),
                    speed(xmp).c_str(), speed(mikmod).c_str(), to_xmp.c_str(), to_mikmod.c_str());
        std::fflush(stdout);
    }
    std::printf(
        "\nGeometric mean of trmod's speed over the peer's: %.2f against libxmp, %.2f against libmikmod.\n",
        vs_xmp.geometric_mean(), vs_mikmod.geometric_mean());
    for (const int voices : {4, 8, 16}) {
        const Measured mixer = measure([voices] { return run_mixer_only(voices, 60); }, false);
        std::printf("Mixer alone, %2d looping voices sounding all the time: %.0fx real time.\n", voices,
                    mixer.per_second);
    }
    for (const std::string &p : problems) std::printf("%s\n", p.c_str());
    return 0;
}
