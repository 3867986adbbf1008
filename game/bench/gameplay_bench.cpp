// The cost of one simulation step and of one play-field frame (into a memory bitmap, without
// the blit), each also reported as a fraction of the 10 ms timer period of a step.
#include "game.h"
#include "gameplay.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double step_period_s = 0.010;

// Allegro without a window: the datafile from the working directory, the explosion frames,
// a back buffer, and a graphics driver that only reports the 640x480 screen size.
struct Setup {
    Setup() {
        install_allegro(SYSTEM_NONE, &errno, std::atexit);
        set_color_depth(8);
        std::memset(&size_only, 0, sizeof size_only);
        size_only.w = 640;
        size_only.h = 480;
        gfx_driver = &size_only;
        data = load_datafile("tarv2.dat");
        if (!data) {
            std::fputs("tarv2.dat must be in the working directory\n", stderr);
            std::exit(1);
        }
        generate_explosions();
        s = create_bitmap(640, 480);
    }
    GFX_DRIVER size_only;
};

void busy_world() {
    static Setup setup;
    std::srand(1);
    init_world();
    duze_count = 6;
    key[KEY_UP] = 1;
    key[KEY_SPACE] = 1;
    ship_burn = -1;
}

// Labels the run with its wall time per iteration as a share of the step period.
void report_fraction(benchmark::State &state, std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const double share = spent.count() / static_cast<double>(state.iterations()) / step_period_s;
    char label[64];
    std::snprintf(label, sizeof label, "%.3g of a 10 ms step", share);
    state.SetLabel(label);
}

void BM_move_etc(benchmark::State &state) {
    busy_world();
    int n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Steer back and forth so the ship crosses the field.
        key[KEY_LEFT] = (n / 200) % 2;
        key[KEY_RIGHT] = !key[KEY_LEFT];
        health = 100;
        move_etc();
        n++;
    }
    report_fraction(state, start);
}
BENCHMARK(BM_move_etc);

void BM_draw_play_field(benchmark::State &state) {
    busy_world();
    for (int i = 0; i < 300; i++) move_etc();
    duze[0].state = 120; // one rock exploding, five turning
    duze[0].hit = -1;
    bullet_flag = -1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        draw_play_field(s);
        retrace_count++;
        benchmark::DoNotOptimize(s->line[0][0]);
    }
    report_fraction(state, start);
}
BENCHMARK(BM_draw_play_field);

} // namespace

BENCHMARK_MAIN();
