// Pitch and volume (player2): pitch arithmetic, the period tables, final volume and pan, cell lookup and the
// note trigger of ordinary (MOD and S3M) modules.
#include "engine.h"

#include "pro_periods.h"
#include "pro_sample_swap.h"
#include "rule_book.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The highest note the XM period formulas know; notes above it sound like it.
constexpr int HIGHEST_XM_NOTE = 118;
// Four times the Amiga clock: periods of ordinary modules are four times the Amiga period.
constexpr long ORDINARY_PERIOD_CLOCK = 14318184;
// Four times the PAL Amiga clock: C-2 (period 428) at 8287 Hz.
constexpr long PAL_PERIOD_CLOCK = 14187580;
// 8363 x 1712: XM Amiga-table periods are 32 times Amiga periods, middle C 8363 Hz at 1712.
constexpr long XM_AMIGA_PERIOD_CLOCK = 14317456;

// e^x by its series: exact to far below one unit of the table at compile time.
constexpr long double exp_series(long double x) {
    long double sum = 1, term = 1;
    for (int n = 1; n < 40; ++n) {
        term *= x / n;
        sum += term;
    }
    return sum;
}

constexpr std::array<unsigned int, 768> make_lintab() {
    constexpr long double LN2 = 0.693147180559945309417232121458176568L;
    std::array<unsigned int, 768> t{};
    for (int i = 0; i < 768; ++i) t[i] = static_cast<unsigned int>(535232.0L * exp_series(-LN2 * i / 768));
    return t;
}

// FastTracker 2 finds the octave of a linear period in 16 bits without sign, shifting a table four
// times as large: past 12 octaves down the shift wraps around, the pitch jumping about.
int ft2_linear_pitch(int period) {
    constexpr unsigned LOWEST_SHIFTED = 9216 + 767;
    const unsigned shift = (14 - (LOWEST_SHIFTED - static_cast<unsigned>(period)) / 768) & 0x1F;
    return static_cast<int>((lintab[period % 768] << 2) >> shift);
}

// FastTracker 2's Amiga period of a note: logtab holds eight finetunes a semitone from finetune -128
// of C on; a finetune between two of them weighs the two in sixteenths, towards the lower pitch for a
// negative finetune.
int ft2_amiga_period(int note, int finetune) {
    constexpr int FIRST_FINETUNE_ZERO = 8;
    constexpr int LAST_ENTRY = 103;
    const int step = finetune / 16;
    const int at = (note % 12) * 8 + FIRST_FINETUNE_ZERO;
    const int first = std::clamp(at + step, 0, LAST_ENTRY);
    const int second = std::clamp(at + (finetune < 0 ? step - 1 : step + 1), 0, LAST_ENTRY);
    const int weight = std::abs(finetune) & 15;
    return (logtab[first] * (16 - weight) + logtab[second] * weight) / 16 >> (note / 12);
}

bool is_xm_style() {
    return (mi.flag & TRMOD_FLAG_XM) != 0;
}

NOTE_INFO empty_cell;

} // namespace

const int noteperiod[12] = {6848, 6464, 6096, 5760, 5424, 5120, 4832, 4560, 4304, 4064, 3840, 3628};

constexpr std::array<unsigned int, 768> lintab = make_lintab();
static_assert(lintab[0] == 535232 && lintab[384] == 378466 && lintab[767] == 267857);

const unsigned short logtab[105] = {
    907 * 32, 900 * 32, 894 * 32, 887 * 32, 881 * 32, 875 * 32, 868 * 32, 862 * 32, 856 * 32, 850 * 32,
    844 * 32, 838 * 32, 832 * 32, 826 * 32, 820 * 32, 814 * 32, 808 * 32, 802 * 32, 796 * 32, 791 * 32,
    785 * 32, 779 * 32, 774 * 32, 768 * 32, 762 * 32, 757 * 32, 752 * 32, 746 * 32, 741 * 32, 736 * 32,
    730 * 32, 725 * 32, 720 * 32, 715 * 32, 709 * 32, 704 * 32, 699 * 32, 694 * 32, 689 * 32, 684 * 32,
    678 * 32, 675 * 32, 670 * 32, 665 * 32, 660 * 32, 655 * 32, 651 * 32, 646 * 32, 640 * 32, 636 * 32,
    632 * 32, 628 * 32, 623 * 32, 619 * 32, 614 * 32, 610 * 32, 604 * 32, 601 * 32, 597 * 32, 592 * 32,
    588 * 32, 584 * 32, 580 * 32, 575 * 32, 570 * 32, 567 * 32, 563 * 32, 559 * 32, 555 * 32, 551 * 32,
    547 * 32, 543 * 32, 538 * 32, 535 * 32, 532 * 32, 528 * 32, 524 * 32, 520 * 32, 516 * 32, 513 * 32,
    508 * 32, 505 * 32, 502 * 32, 498 * 32, 494 * 32, 491 * 32, 487 * 32, 484 * 32, 480 * 32, 477 * 32,
    474 * 32, 470 * 32, 467 * 32, 463 * 32, 460 * 32, 457 * 32, 453 * 32, 450 * 32, 447 * 32, 443 * 32,
    440 * 32, 437 * 32, 434 * 32, 431 * 32,
    // The top semitone's finest step interpolates towards C an octave above the first C (856 / 2).
    428 * 32};

const int vib_table[32] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
                           255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

int note2period(int note, int c2spd) {
    if (mi.flag & TRMOD_FLAG_LINEAR) {
        const int n = std::clamp(note, 0, HIGHEST_XM_NOTE);
        return 7744 - 64 * n - c2spd / 2;
    }
    if (mi.flag & TRMOD_FLAG_AMIGA) {
        if (rules.ft2_amiga_table) return ft2_amiga_period(std::clamp(note, 0, HIGHEST_XM_NOTE), c2spd - 128);
        const int n = std::clamp(note, 0, HIGHEST_XM_NOTE);
        const int f = std::clamp(c2spd / 16, 0, 15);
        const int i = (n % 12) * 8 + f;
        // The weight is f itself: the step between two entries is shared out in fifteenths.
        const int p = logtab[i] + f * (logtab[i + 1] - logtab[i]) / 15;
        return p >> (n / 12);
    }
    const long rate = c2spd ? c2spd : 4242;
    // A note far below any real one would make the divisor 0; it plays at the lowest pitch instead.
    const long long x = std::max(1LL, static_cast<long long>(note) * rate / 8363);
    return static_cast<int>(std::max(1LL, ORDINARY_PERIOD_CLOCK / x));
}

int old_note_period(int note, int c2spd) {
    const int whole = rules.pro_finetune_periods ? pro_note_period(pro_note_of(note), c2spd) : 0;
    return whole > 0 ? whole : note2period(note, c2spd);
}

int period2pitch(int period) {
    if (period <= 0) return 0;
    if ((mi.flag & (TRMOD_FLAG_XM | TRMOD_FLAG_LINEAR)) == (TRMOD_FLAG_XM | TRMOD_FLAG_LINEAR)) {
        if (rules.ft2_linear_wraparound) return ft2_linear_pitch(period);
        const int octaves = period / 768;
        return octaves >= 32 ? 0 : static_cast<int>(lintab[period % 768] >> octaves);
    }
    if ((mi.flag & (TRMOD_FLAG_XM | TRMOD_FLAG_AMIGA)) == (TRMOD_FLAG_XM | TRMOD_FLAG_AMIGA)) {
        return static_cast<int>(XM_AMIGA_PERIOD_CLOCK / period);
    }
    if (rules.amiga_pal_clock) return static_cast<int>(PAL_PERIOD_CLOCK / period);
    return static_cast<int>(ORDINARY_PERIOD_CLOCK / period);
}

int calc_volume(int ch) {
    const CHANNEL_INFO &c = ci[ch];
    // 64 x 64 x 32768 >> 19 = 256, then 256 x 255 x 64 >> 14 = 255: every factor at its maximum.
    const long v = (static_cast<long>(c.temp_volume) * mi.global_volume * c.fade_volume) >> 19;
    const int volume = static_cast<int>((v * mod_volume * c.volenv.value) >> 14);
    // A loud master volume can ask for more than a voice gives.
    return rules.tracker_mix_level ? std::min(volume * rules.mix_gain >> 8, 255) : volume;
}

int calc_pan(int ch) {
    constexpr int MIDDLE = 128;
    if (rules.st3_mono) return MIDDLE;
    const CHANNEL_INFO &c = ci[ch];
    const int d = c.panenv.value - 32;
    const int p = c.temp_pan;
    // The envelope moves the pan towards the nearer edge in proportion to the room left there.
    const int result = p >= 128 ? p + (256 - p) * d / 32 : p + p * d / 32;
    return std::clamp(result, 0, 255);
}

int interpolate(int x, int x1, int x2, int y1, int y2) {
    if (x1 == x2) return y1;
    return y1 + static_cast<int>(static_cast<long long>(x - x1) * (y2 - y1) / (x2 - x1));
}

NOTE_INFO *get_note(TRMOD *j, int pat, int row, int ch) {
    // Order entries and rows come from files; what lies outside the module reads as an empty cell.
    empty_cell = NOTE_INFO{};
    if (pat < 0 || pat >= j->no_pat || !j->pi || !j->pi[pat].ni) return &empty_cell;
    const PATTERN_INFO &p = j->pi[pat];
    if (row < 0 || row >= p.no_pos || ch < 0 || ch >= j->no_chn) return &empty_cell;
    return &p.ni[row * j->no_chn + ch];
}

int get_trmod_sample_no(int instrument, int note) {
    if (!is_xm_style()) return instrument;
    // The XM loader makes the last sample a silent one, so a bad reference plays silence.
    const int silent = of->no_sample - 1;
    if (note < 0 || note > 95 || instrument < 0 || instrument >= of->no_instrument) return silent;
    const int s = of->ii[instrument].sample_number[note];
    return s < 0 || s >= of->no_sample ? silent : s;
}

void parse_old_note(int ch, int note, int smp) {
    CHANNEL_INFO &c = ci[ch];
    // A cell may name a sample the module lacks (a 15-sample file can name up to 31): ignored.
    if (smp >= of->no_sample) smp = -1;
    const auto take_sample = [&] {
        c.sample = smp;
        c.volume = of->si[smp].volume;
        c.c2spd = of->si[smp].c2spd;
    };
    if (note > 0) {
        if (smp >= 0) take_sample();
        c.period = old_note_period(note, c.c2spd);
        c.kick = -1;
    } else if (smp >= 0 && rules.pro_sample_swap) {
        swap_sample_later(ch, smp);
    } else if (smp >= 0) {
        // A new sample alone starts at the pitch that is playing.
        if (smp != c.sample && c.period > 0) c.kick = -1;
        take_sample();
    }
}

void lock_trmod_player2(void) {}
