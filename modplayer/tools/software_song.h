// A song played once on the software voices, tick by tick: the one run behind rendering, tracing,
// timing and live play, so that what is heard live is what a render writes.
#ifndef TRMPLAY_SOFTWARE_SONG_H
#define TRMPLAY_SOFTWARE_SONG_H

#include "renderer.h"
#include "trmod.h"

#include <cstdint>
#include <vector>

// The rate of every run: 44100 Hz, 16-bit stereo.
constexpr int SONG_RATE = 44100;

// Installs the player on the software voices for one run and starts the song once, looping off.
class SoftwareSong {
  public:
    explicit SoftwareSong(TRMOD *module);
    ~SoftwareSong();
    SoftwareSong(const SoftwareSong &) = delete;
    SoftwareSong &operator=(const SoftwareSong &) = delete;

    // One tick, its audio appended to `out` (interleaved stereo) when given; false once the song
    // has ended (the tick that ended it made no sound of its own).
    bool tick(std::vector<std::int16_t> *out);
    trmod_render::Renderer &renderer() { return renderer_; }

  private:
    trmod_render::Renderer renderer_;
};

#endif
