// Offline rendering: the player's voices and tick timer in software.
#ifndef TRMOD_RENDER_RENDERER_H
#define TRMOD_RENDER_RENDERER_H

#include "trmod_backend.h"
#include "voice_mixer.h"

#include <cstdint>
#include <vector>

namespace trmod_render {

// Software voices behind the player's voice/timer seam, with Allegro's voice semantics: a
// (re)allocated voice is stopped at frame 0 with the sample's own frequency, volume 255, pan 128
// and a one-shot play mode; PLAYMODE_LOOP and PLAYMODE_BIDIR loop between the sample's loop
// points; a one-shot voice that runs off its sample stops and reports position -1. Each voice also
// has Impulse Tracker's resonant low-pass filter (the seam's extras table), off until set_filter
// turns it on; the coefficients follow the renderer's output rate. Ticks last their exact time
// unless set_whole_frame_ticks asks for whole frames.
// Constructing one installs its backend and extras table (trmod_set_backend,
// trmod_set_backend_extras); the destructor restores the previous ones. One at a time.
class Renderer {
  public:
    // At most this many voices are handed out at once, as with Allegro's mixer.
    static constexpr int MAX_VOICES = 256;

    explicit Renderer(int rate = 44100);
    ~Renderer();
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    // Runs the tick procedure that the player installed once (one tick), then mixes the audio up
    // to the next tick (count / 1193181 seconds at the rate in force after the tick, the fraction
    // carried over to the next tick). With `out` it appends interleaved stereo 16-bit frames; with
    // null it only advances the voices (for a trace: same run, no audio). Returns false, doing
    // nothing, when no tick procedure is installed.
    bool step(std::vector<std::int16_t> *out);

    struct Voice {
        const SAMPLE *sample;
        bool playing;
        int frequency, volume, pan, playmode;
        long position; // frames; -1 once a one-shot ran off its end
    };
    const Voice &voice(int n) const; // n: a voice number handed out by allocate
    double seconds() const;          // audio time mixed so far
    long frames() const;
    int rate() const { return rate_; }

  private:
    struct Slot {
        bool allocated = false;
        bool surround = false; // the right side's phase inverted
        Voice pub{};
        MixState mix{};
    };
    static int allocate(const SAMPLE *spl);
    static void deallocate(int voice);
    static void reallocate(int voice, const SAMPLE *spl);
    static void start(int voice);
    static void stop(int voice);
    static void set_frequency(int voice, int frequency);
    static void set_volume(int voice, int volume);
    static void set_pan(int voice, int pan);
    static void set_position(int voice, int position);
    static int get_position(int voice);
    static void set_playmode(int voice, int playmode);
    static int install_timer(void (*proc)(void), long count);
    static void remove_timer(void (*proc)(void));
    static void set_filter(int voice, int cutoff, int resonance);
    static void set_whole_frame_ticks(int on);
    static void set_surround(int voice, int on);
    static const TRMOD_BACKEND backend;
    static const TRMOD_BACKEND_EXTRAS extras_table;
    static Renderer *active;
    static Slot *slot(int voice);

    void reset_slot(Slot &s, const SAMPLE *spl);
    static void update_gains(Slot &s);
    void mix(long count, std::vector<std::int16_t> *out);

    int rate_;
    const TRMOD_BACKEND *previous_;
    const TRMOD_BACKEND_EXTRAS *previous_extras_;
    std::vector<Slot> slots_;
    int voices_in_use_ = 0; // no voice at or above this number was ever handed out
    void (*tick_proc_)(void) = nullptr;
    long tick_count_ = 0;
    long long carry_ = 0; // timer units times rate not yet turned into a whole frame
    bool whole_frame_ticks_ = false;
    long frames_ = 0;
    std::vector<std::int32_t> accumulator_;
};

} // namespace trmod_render

#endif
