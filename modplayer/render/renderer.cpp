// The software voices and the tick timer that stand in for Allegro's while a song is rendered.
#include "renderer.h"

#include <algorithm>

namespace trmod_render {

namespace {

// Allegro's timer counts run at this rate.
constexpr long long TIMER_HZ = 1193181;
// Output frames mixed at once: the sums of one block stay in the cache.
constexpr long BLOCK_FRAMES = 1024;
// Positions past this are as far beyond any sample's end as the mixer needs to know.
constexpr int MAX_POSITION = 1 << 30;

const Renderer::Voice NO_VOICE{};

} // namespace

Renderer *Renderer::active = nullptr;

const TRMOD_BACKEND Renderer::backend = {
    allocate, deallocate,   reallocate,   start,        stop,          set_frequency, set_volume,
    set_pan,  set_position, get_position, set_playmode, install_timer, remove_timer,
};

const TRMOD_BACKEND_EXTRAS Renderer::extras_table = {set_filter, set_whole_frame_ticks, set_surround};

Renderer::Renderer(int rate)
    : rate_(std::max(rate, 1)), previous_(trmod_backend), previous_extras_(trmod_backend_extras),
      slots_(MAX_VOICES) {
    active = this;
    trmod_set_backend(&backend);
    trmod_set_backend_extras(&extras_table);
}

Renderer::~Renderer() {
    trmod_set_backend_extras(previous_extras_);
    trmod_set_backend(previous_);
    active = nullptr;
}

const Renderer::Voice &Renderer::voice(int n) const {
    if (n < 0 || n >= MAX_VOICES || !slots_[n].allocated) return NO_VOICE;
    return slots_[n].pub;
}

double Renderer::seconds() const {
    return static_cast<double>(frames_) / rate_;
}

long Renderer::frames() const {
    return frames_;
}

bool Renderer::step(std::vector<std::int16_t> *out) {
    if (!tick_proc_) return false;
    tick_proc_();
    // The tick may have re-armed the timer: the audio up to the next tick follows the new rate.
    const long long count = std::max(tick_count_, 1L);
    long frames;
    if (whole_frame_ticks_) {
        // The count was itself rounded down from the tempo's exact one: the unit it may have lost is
        // given back before the frames are rounded down, so a tick of exactly 882 frames stays 882.
        frames = static_cast<long>((count + 1) * rate_ / TIMER_HZ);
    } else {
        carry_ += count * rate_;
        frames = static_cast<long>(carry_ / TIMER_HZ);
        carry_ %= TIMER_HZ;
    }
    mix(frames, out);
    return true;
}

void Renderer::mix(long count, std::vector<std::int16_t> *out) {
    for (long done = 0; done < count;) {
        const long n = std::min(BLOCK_FRAMES, count - done);
        std::int32_t *acc = nullptr;
        if (out) {
            accumulator_.assign(2 * n, 0);
            acc = accumulator_.data();
        }
        for (int v = 0; v < voices_in_use_; ++v) {
            Slot &s = slots_[v];
            if (!s.allocated || !s.pub.playing) continue;
            run_voice(s.mix, acc, n);
            s.pub.playing = !s.mix.ended;
            s.pub.position = s.mix.ended ? -1 : static_cast<long>(s.mix.pos >> FRAC_BITS);
        }
        if (out) {
            const std::size_t base = out->size();
            out->resize(base + 2 * n);
            saturate(acc, out->data() + base, 2 * n);
        }
        done += n;
    }
    frames_ += count;
}

Renderer::Slot *Renderer::slot(int voice) {
    if (!active || voice < 0 || voice >= MAX_VOICES || !active->slots_[voice].allocated) return nullptr;
    return &active->slots_[voice];
}

void Renderer::reset_slot(Slot &s, const SAMPLE *spl) {
    const int frequency = spl ? spl->freq : 0;
    s.allocated = true;
    s.surround = false;
    s.pub = Voice{spl, false, frequency, 255, 128, PLAYMODE_PLAY, 0};
    s.mix = MixState{spl, 0, mix_step(frequency, rate_), 0, 0, PLAYMODE_PLAY, false, false, VoiceFilter{}};
    update_gains(s);
}

void Renderer::update_gains(Slot &s) {
    mix_gains(s.pub.volume, s.pub.pan, s.mix.left_gain, s.mix.right_gain);
    if (s.surround) s.mix.right_gain = -s.mix.right_gain;
}

int Renderer::allocate(const SAMPLE *spl) {
    if (!active) return -1;
    for (int n = 0; n < MAX_VOICES; ++n) {
        if (active->slots_[n].allocated) continue;
        active->reset_slot(active->slots_[n], spl);
        active->voices_in_use_ = std::max(active->voices_in_use_, n + 1);
        return n;
    }
    return -1;
}

void Renderer::deallocate(int voice) {
    if (Slot *s = slot(voice)) *s = Slot{};
}

void Renderer::reallocate(int voice, const SAMPLE *spl) {
    if (Slot *s = slot(voice)) active->reset_slot(*s, spl);
}

void Renderer::start(int voice) {
    // A one-shot that ran out stays silent until it gets a new position or sample.
    if (Slot *s = slot(voice)) s->pub.playing = !s->mix.ended;
}

void Renderer::stop(int voice) {
    if (Slot *s = slot(voice)) s->pub.playing = false;
}

void Renderer::set_frequency(int voice, int frequency) {
    if (Slot *s = slot(voice)) {
        s->pub.frequency = frequency;
        s->mix.step = mix_step(frequency, active->rate_);
    }
}

void Renderer::set_volume(int voice, int volume) {
    if (Slot *s = slot(voice)) {
        s->pub.volume = std::clamp(volume, 0, 255);
        update_gains(*s);
    }
}

void Renderer::set_pan(int voice, int pan) {
    if (Slot *s = slot(voice)) {
        s->pub.pan = std::clamp(pan, 0, 255);
        update_gains(*s);
    }
}

void Renderer::set_position(int voice, int position) {
    Slot *s = slot(voice);
    if (!s) return;
    const int frame = std::clamp(position, 0, MAX_POSITION);
    s->mix.pos = static_cast<std::int64_t>(frame) << FRAC_BITS;
    s->mix.ended = past_end(s->mix);
    s->pub.position = s->mix.ended ? -1 : frame;
    if (s->mix.ended) s->pub.playing = false;
}

int Renderer::get_position(int voice) {
    const Slot *s = slot(voice);
    return s ? static_cast<int>(s->pub.position) : -1;
}

void Renderer::set_playmode(int voice, int playmode) {
    if (Slot *s = slot(voice)) s->pub.playmode = s->mix.playmode = playmode;
}

int Renderer::install_timer(void (*proc)(void), long count) {
    if (!active) return -1;
    active->tick_proc_ = proc;
    active->tick_count_ = count;
    return 0;
}

void Renderer::remove_timer(void (*proc)(void)) {
    if (active && active->tick_proc_ == proc) active->tick_proc_ = nullptr;
}

void Renderer::set_surround(int voice, int on) {
    if (Slot *s = slot(voice)) {
        s->surround = on != 0;
        update_gains(*s);
    }
}

void Renderer::set_whole_frame_ticks(int on) {
    if (!active) return;
    active->whole_frame_ticks_ = on != 0;
    active->carry_ = 0;
}

void Renderer::set_filter(int voice, int cutoff, int resonance) {
    if (Slot *s = slot(voice)) set_voice_filter(s->mix.filter, cutoff, resonance, active->rate_);
}

} // namespace trmod_render
