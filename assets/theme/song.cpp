// The theme itself: a minor-key arcade tune at 128 BPM in A minor, eight channels.
// Form: intro (2 patterns), A (3), B (2), A again, bridge (2): 48 bars, 90 seconds. The song
// ends on the bridge, which leads back into A, where looping restarts it.
#include "theme/theme.h"

#include "theme/instruments.h"
#include "theme/score.h"

#include <array>
#include <iterator>
#include <string>

namespace {

using theme::Chord;
using theme::PatternGrid;

enum Channel {
    kick_channel,
    snare_channel,
    hat_channel,
    bass_channel,
    lead_channel,
    arp_channel,
    pad_channel,
    echo_channel,
    channel_count
};

constexpr int speed = 6; // ticks per row
constexpr int bpm = 128;
constexpr int echo_delay = 3; // a dotted eighth

using Bars = std::array<const char *, theme::bars_per_pattern>; // one string a bar, nullptr = silent

constexpr Bars four(const char *bar) {
    return {bar, bar, bar, bar};
}

struct PatternPlan {
    std::array<const char *, theme::bars_per_pattern> chords;
    Bars kick, snare, hats, bass, arp;
    std::array<std::uint8_t, theme::bars_per_pattern> arp_volume; // 0 = the instrument's
    bool pad_swell;                                               // fade the pad in
    const char *lead;                                             // nullptr = no melody
};

const char *const rock_kick = "x.....x.x.......";
const char *const floor_kick = "x...x...x...x...";
const char *const backbeat = "....x.......x...";
const char *const eighths_hat = "x.4.x.4.x.4.x.4.";
const char *const drive_bass = "R^R^O^R^R^R^O^R^";
const char *const drive_glide = "R^R^O^R^R^R^O^/.";
const char *const bounce_bass = "R^O^R^O^R^O^R^O^";
const char *const bounce_glide = "R^O^R^O^R^O^R^/.";
const char *const arp_rhythm = "x..x..x.x..x..x.";
const char *const snare_roll = "3.3.4.4.5.5.6789";

const PatternPlan plans[] = {
    // 0 intro: pad and arpeggio rise out of silence, hi-hats join.
    {{"Am", "Am", "F", "G"},
     {},
     {},
     {nullptr, nullptr, "3.3.3.3.3.3.3.3.", "3.3.3.3.3.3.3.3."},
     {},
     four(arp_rhythm),
     {10, 16, 22, 28},
     true,
     nullptr},
    // 1 intro: the band comes in; the lead previews the hook's leap; a snare roll leads into A.
    {{"Am", "Am", "F", "E"},
     four(floor_kick),
     {nullptr, nullptr, nullptr, snare_roll},
     {"4.x.4.x.4.x.4.x.", "4.x.4.x.4.x.4.x.", "4.x.4.x.4.x.4.x.", "4.x.4.x.4.x.4..."},
     {drive_bass, drive_bass, drive_bass, drive_glide},
     four(arp_rhythm),
     {},
     false,
     "r:32 | E5:6 ~A5:10 | G#5:12 r:4"},
    // 2 A: the hook.
    {{"Am", "F", "C", "G"},
     four(rock_kick),
     four(backbeat),
     {eighths_hat, eighths_hat, eighths_hat, "x.4.x.4.x.4.x.O."},
     {drive_bass, drive_bass, drive_bass, drive_glide},
     four(arp_rhythm),
     {},
     false,
     "A4:3 C5:3 E5:2 A5:4 G5:2 E5:2 | F5:6 E5:2 C5:4 A4:4 | G4:3 C5:3 E5:2 G5:4 E5:2 G5:2 | D5:4 B4:4 D5:2 "
     "~G5:6"},
    // 3 A: the hook answered, climbing higher.
    {{"Am", "F", "C", "G"},
     four(rock_kick),
     four(backbeat),
     {eighths_hat, eighths_hat, eighths_hat, "x.4.x.4.x.4.x.O."},
     {drive_bass, drive_bass, drive_bass, drive_glide},
     four(arp_rhythm),
     {},
     false,
     "A4:3 C5:3 E5:2 A5:4 G5:2 E5:2 | F5:6 E5:2 C5:4 F5:4 | E5:4 G5:4 C6:6 B5:2 | B5:4 A5:2 G5:2 D5:8"},
    // 4 A: the turn to the dominant, with a fill.
    {{"Dm", "Am", "F", "E"},
     four(rock_kick),
     {backbeat, backbeat, backbeat, "....x.....x.xxxX"},
     {eighths_hat, eighths_hat, eighths_hat, "x.4.x.4.x.4....."},
     {drive_bass, drive_bass, drive_bass, "R^R^O^R^R^R^O^O^"},
     four(arp_rhythm),
     {},
     false,
     "D5:2 F5:2 A5:4 G5:2 F5:2 E5:2 D5:2 | C5:2 E5:2 A5:6 ~C6:6 | A5:4 G5:2 F5:2 E5:4 C5:4 | "
     "B4:4 ~E5:4 G#5:6 r:2"},
    // 5 B: four on the floor, open hi-hats, the lead soars.
    {{"F", "G", "C", "Am"},
     four(floor_kick),
     four(backbeat),
     four("x.O.x.O.x.O.x.O."),
     {bounce_bass, bounce_bass, bounce_bass, bounce_glide},
     four("x.x.x.x.x.x.x.x."),
     {},
     false,
     "A5:6 C6:2 ~A5:4 F5:4 | G5:6 B5:2 D6:4 B5:4 | C6:8 B5:4 G5:4 | A5:12 r:4"},
    // 6 B: up to the dominant again and a fill back into A.
    {{"Dm", "Em", "F", "E"},
     four(floor_kick),
     {backbeat, backbeat, backbeat, "....x...x.x.6789"},
     {"x.O.x.O.x.O.x.O.", "x.O.x.O.x.O.x.O.", "x.O.x.O.x.O.x.O.", "x.O.x.O.x.O....."},
     {bounce_bass, bounce_bass, bounce_bass, bounce_glide},
     four("x.x.x.x.x.x.x.x."),
     {},
     false,
     "F5:4 A5:4 D6:6 C6:2 | B5:6 G5:2 E5:4 G5:4 | A5:6 G5:2 F5:4 A5:4 | B5:4 G#5:4 E5:6 r:2"},
    // 7 bridge: the drums fall away to a heartbeat; long notes over the pad.
    {{"Dm", "Dm", "Am", "Am"},
     four("x..............."),
     {},
     {nullptr, nullptr, "..3...3...3...3.", "..3...3...3...3."},
     {"R...............", "........F.......", "R...............", "........O......."},
     {nullptr, nullptr, arp_rhythm, arp_rhythm},
     {0, 0, 14, 20},
     false,
     "D5:12 ~F5:4 | A5:8 G5:4 F5:4 | E5:16 | r:8 C5:4 E5:4"},
    // 8 bridge: building back up; the last roll and glide lead into A at the loop.
    {{"F", "F", "E", "E"},
     {"x.......x.......", "x.......x.......", "x.......x.......", floor_kick},
     {nullptr, "............x...", "............x...", snare_roll},
     {"3.3.3.3.3.3.3.3.", "3.3.3.3.3.3.3.3.", "3.3.3.3.3.3.3.3.", "x.x.x.x.x.x.x.x."},
     {"R...........R.^.", "R.......O...R...", drive_bass, drive_glide},
     four(arp_rhythm),
     {20, 24, 0, 0},
     false,
     "F5:12 ~A5:4 | C6:8 B5:4 A5:4 | G#5:16 | E5:4 G#5:4 B5:6 r:2"},
};

const std::uint8_t song_order[] = {0, 1, 2, 3, 4, 5, 6, 2, 3, 4, 7, 8};
constexpr int loop_start_order = 2; // the first A

const theme::Phrasing lead_phrasing{theme::lead, 0x08, 0x53, 3, 6, 0x02, 3};

void write_pad(PatternGrid &grid, const PatternPlan &plan) {
    for (int bar = 0; bar < theme::bars_per_pattern; bar++) {
        if (bar > 0 && std::string(plan.chords[bar]) == plan.chords[bar - 1]) continue; // held over
        xm::Cell &c = grid.at(bar * theme::rows_per_bar, pad_channel);
        c.note = theme::chord(plan.chords[bar]).root_from(theme::pitch("E3"));
        c.instrument = theme::pad;
    }
    if (!plan.pad_swell) return;
    // From near silence, a little louder every beat, up to about the pad's own volume.
    grid.at(0, pad_channel).volume = 0x10 + 4;
    for (int row = 0; row < 24; row += 4) {
        grid.at(row, pad_channel).effect = xm::volume_slide;
        grid.at(row, pad_channel).param = 0x10;
    }
}

// The first chord of what follows pattern `p` in the song (after the last order, the restart
// position), or none when different patterns follow it in different places.
const char *chord_after(std::size_t p) {
    const std::size_t orders = std::size(song_order);
    const char *found = nullptr;
    for (std::size_t i = 0; i < orders; i++) {
        if (song_order[i] != p) continue;
        const std::size_t next = i + 1 < orders ? song_order[i + 1] : song_order[loop_start_order];
        const char *chord = plans[next].chords[0];
        if (found && std::string(found) != chord) return nullptr;
        found = chord;
    }
    return found;
}

xm::Pattern compose_pattern(std::size_t p) {
    const PatternPlan &plan = plans[p];
    PatternGrid grid(channel_count);
    for (int bar = 0; bar < theme::bars_per_pattern; bar++) {
        const Chord chord = theme::chord(plan.chords[bar]);
        const bool last = bar + 1 == theme::bars_per_pattern;
        const char *next_name = last ? chord_after(p) : plan.chords[bar + 1];
        const Chord next = next_name ? theme::chord(next_name) : chord;
        if (plan.kick[bar]) theme::write_drum_bar(grid, kick_channel, bar, plan.kick[bar], theme::kick);
        if (plan.snare[bar]) theme::write_drum_bar(grid, snare_channel, bar, plan.snare[bar], theme::snare);
        if (plan.hats[bar])
            theme::write_drum_bar(grid, hat_channel, bar, plan.hats[bar], theme::closed_hat, theme::open_hat);
        if (plan.bass[bar])
            theme::write_bass_bar(grid, bass_channel, bar, plan.bass[bar], chord, next, theme::bass);
        if (plan.arp[bar])
            theme::write_arp_bar(grid, arp_channel, bar, plan.arp[bar], chord, theme::arp,
                                 plan.arp_volume[bar]);
    }
    write_pad(grid, plan);
    if (plan.lead) {
        theme::write_melody(grid, lead_channel, 0, plan.lead, lead_phrasing);
        theme::write_echo(grid, lead_channel, echo_channel, echo_delay, theme::echo);
    }
    if (p == song_order[0]) {
        // The song states its own speed and tempo, on channels that are silent at its first row.
        grid.at(0, kick_channel).effect = xm::set_speed;
        grid.at(0, kick_channel).param = speed;
        grid.at(0, snare_channel).effect = xm::set_speed;
        grid.at(0, snare_channel).param = bpm;
    }
    return grid.pattern();
}

} // namespace

xm::Module compose_theme() {
    xm::Module m;
    m.name = "Rockfall theme";
    m.channels = channel_count;
    m.speed = speed;
    m.bpm = bpm;
    m.linear_frequencies = true;
    m.orders.assign(std::begin(song_order), std::end(song_order));
    m.restart_position = loop_start_order;
    for (std::size_t p = 0; p < std::size(plans); p++) m.patterns.push_back(compose_pattern(p));
    m.instruments = theme::make_instruments();
    return m;
}

std::vector<std::uint8_t> compose_theme_xm() {
    return xm::write_module(compose_theme());
}
