/*
 * Fills the global rule book for the song about to play. choose_rules first resets it to the
 * classic defaults, then turns on tracker switches only when set_mod_rules has picked the tracker
 * book and the song is a MOD, S3M or XM. S3M songs take Scream Tracker 3's switches, partly read
 * from their header extras, and XM songs FastTracker 2's. The closing block sets the ProTracker
 * switches from the MOD flag and those shared with FastTracker 2 from the MOD and XM flags. The
 * chosen book sits in an atomic and takes effect at the next choose_rules.
 */
#include "rule_book.h"

#include "mix_level.h"
#include "s3m_header_extras.h"
#include "xm_lost_instruments.h"

#include <atomic>

RuleBook rules;

namespace {

// Scream Tracker 3's period range, in the player's periods (four times the Amiga's).
constexpr int ST3_LOWEST_PERIOD = 64;
constexpr int ST3_HIGHEST_PERIOD = 32767;
// Amiga limits in the player's periods: 113 * 4 = 452 (highest pitch) to 856 * 4 = 3424 (lowest).
constexpr int AMIGA_LOWEST_PERIOD = 113 * 4;
constexpr int AMIGA_HIGHEST_PERIOD = 856 * 4;
constexpr int S3M_AMIGA_LIMITS = 0x10;       // header flags
constexpr int S3M_FAST_VOLUME_SLIDES = 0x40; // header flags
constexpr int S3M_STEREO = 0x80;             // master volume
// Scream Tracker 3.00 slid the volume on every tick, whatever the flags say.
constexpr int SCREAM_TRACKER_300 = 0x1300;

void choose_st3_rules(const TRMOD *j) {
    const S3mHeaderExtras *extras = s3m_header_extras_of(j);
    // Without header extras, amiga, st3_mono and st3_fast_volume_slides all stay false, so the
    // song gets the 64..32767 range in stereo.
    const bool amiga = extras && (extras->flags & S3M_AMIGA_LIMITS) != 0;
    rules.st3_shared_memory = true;
    rules.st3_period_limits = true;
    rules.st3_lowest_period = amiga ? AMIGA_LOWEST_PERIOD : ST3_LOWEST_PERIOD;
    rules.st3_highest_period = amiga ? AMIGA_HIGHEST_PERIOD : ST3_HIGHEST_PERIOD;
    rules.st3_mono = extras && (extras->master_volume & S3M_STEREO) == 0;
    // A slide past the top cuts the note only under Scream Tracker 3's own range, not under Amiga
    // limits.
    rules.st3_slide_past_top_cuts = !amiga;
    rules.st3_volume_slide_nibbles = true;
    rules.pattern_delay_repeats_row = true;
    rules.st3_first_pattern_delay = true;
    rules.st3_delay_repeats_first_tick = true;
    rules.st3_note_recalls_offset = true;
    rules.st3_retrig_skips_cut_notes = true;
    rules.st3_fast_volume_slides =
        extras && ((extras->flags & S3M_FAST_VOLUME_SLIDES) != 0 || extras->tracker == SCREAM_TRACKER_300);
    rules.st3_global_loop = true;
}

// What set_mod_rules chose: read by play_mod, possibly on another thread than the one choosing.
std::atomic<int> chosen{TRMOD_RULES_CLASSIC};

} // namespace

int set_mod_rules(int book) {
    // Any other value is refused with -1 and leaves the choice unchanged; otherwise the previous
    // book is returned.
    if (book != TRMOD_RULES_CLASSIC && book != TRMOD_RULES_TRACKER) return -1;
    return chosen.exchange(book);
}

int get_mod_rules(void) {
    return chosen.load();
}

void choose_rules(const TRMOD *j) {
    // The reset comes first so that no switch from the previous song survives, including the early
    // returns below.
    rules = RuleBook{};
    if (chosen.load() != TRMOD_RULES_TRACKER) return;
    // Other formats play by the classic rules even under the tracker book.
    rules.tracker = (j->flag & (TRMOD_FLAG_MOD | TRMOD_FLAG_S3M | TRMOD_FLAG_XM)) != 0;
    if (!rules.tracker) return;
    rules.tracker_mix_level = true;
    rules.mix_gain = tracker_mix_gain(j);
    if (j->flag & TRMOD_FLAG_S3M) choose_st3_rules(j);
    if (j->flag & TRMOD_FLAG_XM) {
        rules.ft2_arpeggio = true;
        rules.ft2_double_tone_porta = true;
        rules.ft2_set_finetune = true;
        rules.ft2_glissando = true;
        rules.ft2_square_for_random = true;
        rules.ft2_offset_past_end_stops = true;
        rules.ft2_lone_instrument = true;
        rules.ft2_volume_column_pan = true;
        // Wraparound applies only to XM songs flagged as using linear periods.
        rules.ft2_linear_wraparound = (j->flag & TRMOD_FLAG_LINEAR) != 0;
        rules.ft2_amiga_table = true;
        rules.pattern_delay_repeats_row = true;
        rules.ft2_instrument_events = true;
        rules.ft2_key_off_tick = true;
        rules.ft2_note_delay = true;
        rules.ft2_delay_runs_volume_column = true;
        rules.ft2_tremor = true;
        rules.ft2_tremolo_holds_first_tick = true;
        rules.ft2_missing_instruments = true;
        rules.ft2_retrigger = true;
        rules.ft2_offset_with_note_only = true;
        rules.ft2_envelopes = true;
        rules.ft2_note_delay_repeats = true;
        rules.ft2_note_range = true;
        rules.xm_lost_instruments = xm_lost_instruments_of(j);
        rules.ft2_fade_from_release_tick = true;
        rules.loop_start_sets_next_row = true;
        rules.e90_restarts_sample = true;
        rules.loop_jump_sets_break_row = true;
        rules.break_beats_loop = true;
        rules.ft2_auto_vibrato = true;
        rules.ft2_double_vibrato = true;
    }
    const bool mod = (j->flag & TRMOD_FLAG_MOD) != 0;
    // OR-ed so that the XM branch's setting is not cleared for a song that is not a MOD.
    rules.pattern_delay_repeats_row |= mod;
    rules.pattern_delay_repeats_fine_effects = mod;
    rules.oscillators_skip_first_tick = mod;
    rules.bounded_pro_slides = mod;
    rules.table_arpeggio = mod;
    rules.resets_on_note_only = mod;
    // For example, an 8-channel MOD keeps C-2 at 8363 Hz.
    rules.amiga_pal_clock = mod && j->no_chn == 4;
    rules.set_finetune = mod;
    rules.pro_sample_swap = mod;
    rules.pro_sample_start = mod;
    rules.delayed_note_sets_volume = mod;
    rules.retrigger_on_first_tick = mod;
    rules.whole_period_vibrato = mod;
    rules.pro_finetune_periods = mod;
    rules.break_in_delay_skips_row = mod;
    // S3M songs leave these four off.
    const bool pro_or_ft2 = mod || (j->flag & TRMOD_FLAG_XM) != 0;
    rules.bpm_from_20h = pro_or_ft2;
    rules.jump_clears_break_row = pro_or_ft2;
    rules.loop_start_stays = pro_or_ft2;
    rules.tremolo_ramp_follows_vibrato = pro_or_ft2;
}
