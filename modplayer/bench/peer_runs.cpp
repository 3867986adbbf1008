// The peers rendering the same files: libxmp and libmikmod, each its own way to the song's end.
#include "runs.h"

#include <mikmod.h>
#include <xmp.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FRAMES_PER_CALL = 4096;
constexpr int BYTES_PER_FRAME = 4;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// libmikmod keeps one global mixer: set up once, with no output device and no reverb (our mixer
// has none either).
bool mikmod_ready(std::string &error) {
    static int state = 0;
    if (state == 0) {
        MikMod_RegisterDriver(&drv_nos);
        MikMod_RegisterAllLoaders();
        md_mixfreq = RENDER_RATE;
        md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC | DMODE_INTERP;
        md_reverb = 0;
        state = MikMod_Init("") == 0 ? 1 : -1;
        if (state == 1) std::atexit(MikMod_Exit);
    }
    if (state < 0) error = MikMod_strerror(MikMod_errno);
    return state > 0;
}

} // namespace

Run run_libxmp(const std::string &path, double limit) {
    Run run;
    xmp_context ctx = xmp_create_context();
    if (const int err = xmp_load_module(ctx, path.c_str()); err < 0) {
        run.error = "libxmp cannot load it (error " + std::to_string(err) + ")";
        xmp_free_context(ctx);
        return run;
    }
    if (xmp_start_player(ctx, RENDER_RATE, 0) == 0) {
        xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
        std::vector<char> buffer(FRAMES_PER_CALL * BYTES_PER_FRAME);
        long frames = 0;
        const Clock::time_point start = Clock::now();
        // A loop count of 1: the call answers -XMP_END where the song would start over.
        while (frames < limit * RENDER_RATE) {
            if (xmp_play_buffer(ctx, buffer.data(), static_cast<int>(buffer.size()), 1) != 0) {
                run.ended = true;
                break;
            }
            frames += FRAMES_PER_CALL;
        }
        run.wall_seconds = since(start);
        run.audio_seconds = static_cast<double>(frames) / RENDER_RATE;
        run.ok = true;
        xmp_end_player(ctx);
    } else {
        run.error = "libxmp cannot start the player";
    }
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return run;
}

Run run_libmikmod(const std::string &path, double limit) {
    Run run;
    if (!mikmod_ready(run.error)) return run;
    MODULE *module = Player_Load(path.c_str(), 64, 0);
    if (!module) {
        run.error = std::string("libmikmod cannot load it: ") + MikMod_strerror(MikMod_errno);
        return run;
    }
    // Play the song once: no wrap at its end, no backward jump taken as a loop.
    module->wrap = 0;
    module->loop = 0;
    Player_Start(module);
    std::vector<SBYTE> buffer(FRAMES_PER_CALL * BYTES_PER_FRAME);
    long frames = 0;
    const Clock::time_point start = Clock::now();
    while (Player_Active() && frames < limit * RENDER_RATE) {
        frames += VC_WriteBytes(buffer.data(), static_cast<ULONG>(buffer.size())) / BYTES_PER_FRAME;
    }
    run.wall_seconds = since(start);
    run.ended = !Player_Active();
    run.audio_seconds = static_cast<double>(frames) / RENDER_RATE;
    run.ok = true;
    Player_Stop();
    Player_Free(module);
    return run;
}
