#include "live_play.h"

#include "tick_hold.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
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

void show_status(const TRMOD *module, long elapsed_ms) {
    // The tick thread moves the position, so it is read while no tick runs, as the player's own
    // calls read it.
    hold_ticks(1);
    const MUSIC_INFO now = mi;
    hold_ticks(0);
    const long seconds = elapsed_ms / 1000;
    std::printf("\rorder %d/%d  pattern %d  row %d  speed %d/%d  volume %d  %ld:%02ld%s\033[K",
                std::min(now.trk + 1, module->no_trk), module->no_trk, now.pat, now.pos, now.tempo, now.bpm,
                get_mod_volume(), seconds / 60, seconds % 60, is_mod_paused() ? "  (paused)" : "");
    std::fflush(stdout);
}

} // namespace

const char LIVE_KEYS[] = "Space pauses, n and p change the order, Enter and Backspace the file, + and - the "
                         "volume, q or Escape quits.";

LiveEnd play_live(TRMOD *module) {
    const int channels = std::clamp(module->no_chn, 1, TRMOD_MAX_CHANNELS);
    install_timer();
    reserve_voices(channels, -1);
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) {
        std::fprintf(stderr, "trmplay: no sound device: %s\n", allegro_error);
        return LiveEnd::no_sound;
    }
    if (install_mod(channels) < 0) {
        std::fprintf(stderr, "trmplay: %s\n", trmod_error);
        remove_sound();
        return LiveEnd::no_sound;
    }
    play_mod(module, 0);

    RawTerminal terminal;
    bool input_open = true;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    long elapsed_ms = 0;
    LiveEnd end = LiveEnd::song_end;
    while (end == LiveEnd::song_end && is_mod_playing() == -1) {
        show_status(module, elapsed_ms);
        switch (read_key(100, input_open)) {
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
        const Clock::time_point now = Clock::now();
        if (!is_mod_paused()) {
            elapsed_ms += std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        }
        last = now;
    }
    show_status(module, elapsed_ms);
    std::printf("\n");
    stop_mod();
    remove_mod();
    remove_sound();
    return end;
}
