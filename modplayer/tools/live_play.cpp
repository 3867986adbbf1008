#include "live_play.h"

#include "software_song.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal as it was, restored on every way out (normal end, quit, signals).
termios saved_terminal;
volatile std::sig_atomic_t terminal_is_raw = 0;

void restore_terminal() {
    if (terminal_is_raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_is_raw = 0;
}

extern "C" void restore_and_reraise(int sig) {
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Keys arrive one by one without echo; Ctrl-C still interrupts.
class RawTerminal {
  public:
    RawTerminal() {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
        termios raw = saved_terminal;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, restore_and_reraise);
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) terminal_is_raw = 1;
    }
    ~RawTerminal() { restore_terminal(); }
    RawTerminal(const RawTerminal &) = delete;
    RawTerminal &operator=(const RawTerminal &) = delete;
};

constexpr int ESCAPE = 27;
// Enter arrives as a line feed (the terminal maps the carriage return) or, untranslated, as a
// carriage return; Backspace as DEL on most terminals, as Ctrl-H on some.
constexpr int LINE_FEED = '\n', CARRIAGE_RETURN = '\r';
constexpr int DEL = 127, CTRL_H = 8;

bool byte_ready(int timeout_ms) {
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(STDIN_FILENO, &fds);
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    return select(STDIN_FILENO + 1, &fds, nullptr, nullptr, &tv) > 0;
}

// The next key within `timeout_ms`, 0 for none. Escape alone is a key; the sequences that
// cursor and function keys send start with Escape too and are swallowed whole.
int read_key(int timeout_ms, bool &input_open) {
    if (!input_open) {
        usleep(static_cast<useconds_t>(timeout_ms) * 1000);
        return 0;
    }
    if (!byte_ready(timeout_ms)) return 0;
    unsigned char c;
    if (read(STDIN_FILENO, &c, 1) != 1) {
        input_open = false; // end of input: play on without keys
        return 0;
    }
    if (c != ESCAPE) return c;
    if (!byte_ready(30)) return ESCAPE;
    unsigned char rest[16];
    while (byte_ready(0) && read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
    return 0;
}

// Where the song was at a tick: the status line shows the tick being heard, not the one being mixed.
struct Position {
    int trk = 0, pat = 0, pos = 0, tempo = 0, bpm = 0;
    bool operator!=(const Position &o) const {
        return trk != o.trk || pat != o.pat || pos != o.pos || tempo != o.tempo || bpm != o.bpm;
    }
};

void show_status(const TRMOD *module, const Position &at, long heard_frames) {
    const long seconds = heard_frames / SONG_RATE;
    std::printf("\rorder %d/%d  pattern %d  row %d  speed %d/%d  volume %d  %ld:%02ld%s\033[K",
                std::min(at.trk + 1, module->no_trk), module->no_trk, at.pat, at.pos, at.tempo, at.bpm,
                get_mod_volume(), seconds / 60, seconds % 60, is_mod_paused() ? "  (paused)" : "");
    std::fflush(stdout);
}

// Frames of one buffer of the audio stream: Allegro plays one while the next is filled, so the
// sound is about 2 x 23 ms (and the sound driver's own buffer) behind the keys.
constexpr int STREAM_FRAMES = 1024;
// Buffers of silence that follow the song's end, so that its last frames are heard.
constexpr int TRAILING_BUFFERS = 2;
// How long the loop waits for a key between two looks at the stream.
constexpr int KEY_WAIT_MS = 5;
constexpr auto STATUS_PERIOD = std::chrono::milliseconds(100);

// The song mixed on the software voices, a stream buffer at a time. The ticks run on this
// thread, between the buffers, so the play state holds still whenever the loop looks at it.
class StreamedSong {
  public:
    explicit StreamedSong(TRMOD *module) : song_(module) {}

    // Fills one buffer with the next frames in Allegro's unsigned form, silence once the song
    // has ended; false when nothing of the song was left for it.
    bool fill(std::uint16_t *out) {
        while (!ended_ && mixed_.size() < 2u * STREAM_FRAMES) {
            const long start = handed_ + static_cast<long>(mixed_.size() / 2);
            ended_ = !song_.tick(&mixed_);
            // The tick that ends the song makes no sound and leaves no place to show.
            if (!ended_) marks_.push_back({start, {mi.trk, mi.pat, mi.pos, mi.tempo, mi.bpm}});
        }
        const std::size_t samples = std::min<std::size_t>(mixed_.size(), 2u * STREAM_FRAMES);
        for (std::size_t k = 0; k < 2u * STREAM_FRAMES; ++k) {
            const std::int16_t v = k < samples ? mixed_[k] : 0;
            out[k] = static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) ^ 0x8000);
        }
        mixed_.erase(mixed_.begin(), mixed_.begin() + static_cast<std::ptrdiff_t>(samples));
        handed_ += static_cast<long>(samples / 2);
        while (!marks_.empty() && marks_.front().first < handed_) {
            heard_ = marks_.front().second;
            marks_.pop_front();
        }
        return samples > 0;
    }
    // The place of the last tick whose sound went out.
    const Position &heard() const { return heard_; }

  private:
    SoftwareSong song_;
    std::vector<std::int16_t> mixed_;             // interleaved stereo frames mixed, not yet handed out
    std::deque<std::pair<long, Position>> marks_; // each tick's first frame and its place
    long handed_ = 0;                             // frames handed to the stream
    Position heard_;
    bool ended_ = false;
};

} // namespace

const char LIVE_KEYS[] = "Space pauses, n and p change the order, Enter and Backspace the file, + and - the "
                         "volume, q or Escape quits.";

LiveEnd play_live(TRMOD *module) {
    install_timer();
    // One voice, the stream, at full volume: what is heard is the render's own samples.
    reserve_voices(1, -1);
    set_volume_per_voice(0);
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) {
        std::fprintf(stderr, "trmplay: no sound device: %s\n", allegro_error);
        return LiveEnd::no_sound;
    }
    AUDIOSTREAM *stream = play_audio_stream(STREAM_FRAMES, 16, TRUE, SONG_RATE, 255, 128);
    if (!stream) {
        std::fprintf(stderr, "trmplay: no sound device: no audio stream\n");
        remove_sound();
        return LiveEnd::no_sound;
    }

    LiveEnd end = LiveEnd::song_end;
    {
        StreamedSong song(module);
        RawTerminal terminal;
        bool input_open = true;
        long heard_frames = 0;
        int trailing = 0;
        using Clock = std::chrono::steady_clock;
        Clock::time_point shown = Clock::now() - STATUS_PERIOD;
        Position shown_at;
        while (end == LiveEnd::song_end && trailing < TRAILING_BUFFERS) {
            if (void *buffer = get_audio_stream_buffer(stream)) {
                const bool paused = is_mod_paused() != 0;
                if (song.fill(static_cast<std::uint16_t *>(buffer))) {
                    if (!paused) heard_frames += STREAM_FRAMES;
                } else {
                    ++trailing;
                }
                free_audio_stream_buffer(stream);
            }
            // Every row is shown as it is heard, and the clock at least every 100 ms.
            if (song.heard() != shown_at || Clock::now() - shown >= STATUS_PERIOD) {
                shown_at = song.heard();
                show_status(module, shown_at, heard_frames);
                shown = Clock::now();
            }
            switch (read_key(KEY_WAIT_MS, input_open)) {
            case ' ':
                toggle_pause_mode();
                break;
            case 'n':
                next_mod_track();
                break;
            case 'p':
                prev_mod_track();
                break;
            case '+':
            case '=':
                set_mod_volume(get_mod_volume() + 16);
                break;
            case '-':
                set_mod_volume(get_mod_volume() - 16);
                break;
            case LINE_FEED:
            case CARRIAGE_RETURN:
                end = LiveEnd::next_file;
                break;
            case DEL:
            case CTRL_H:
                end = LiveEnd::previous_file;
                break;
            case 'q':
            case ESCAPE:
                end = LiveEnd::quit;
                break;
            default:
                break;
            }
        }
        show_status(module, song.heard(), heard_frames);
        std::printf("\n");
    }
    stop_audio_stream(stream);
    remove_sound();
    return end;
}
