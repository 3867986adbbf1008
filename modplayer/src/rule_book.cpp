#include "rule_book.h"

#include <atomic>

RuleBook rules;

namespace {

// What set_mod_rules chose: read by play_mod, possibly on another thread than the one choosing.
std::atomic<int> chosen{TRMOD_RULES_CLASSIC};

} // namespace

int set_mod_rules(int book) {
    if (book != TRMOD_RULES_CLASSIC && book != TRMOD_RULES_TRACKER) return -1;
    return chosen.exchange(book);
}

int get_mod_rules(void) {
    return chosen.load();
}

void choose_rules(const TRMOD *j) {
    rules = RuleBook{};
    if (chosen.load() != TRMOD_RULES_TRACKER) return;
    rules.tracker = (j->flag & (TRMOD_FLAG_MOD | TRMOD_FLAG_S3M | TRMOD_FLAG_XM)) != 0;
    const bool mod = (j->flag & TRMOD_FLAG_MOD) != 0;
    rules.pattern_delay_runs_effects = mod;
    rules.oscillators_skip_first_tick = mod;
    rules.bounded_pro_slides = mod;
    rules.table_arpeggio = mod;
    rules.resets_on_note_only = mod;
    rules.amiga_pal_clock = mod && j->no_chn == 4;
    rules.set_finetune = mod;
}
