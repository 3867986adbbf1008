// The rule book a song plays by: each way in which a format's tracker plays it differently from the
// player's classic rules is one named switch, on only under the tracker rules for that format. The
// classic rules leave every switch off.
#ifndef TRMOD_RULE_BOOK_H
#define TRMOD_RULE_BOOK_H

#include "trmod.h"

struct RuleBook {
    bool tracker = false; // the tracker rules are in force for this song's format
};

// The rules of the song playing; play_mod chooses them (choose_rules) with the ticks held.
extern RuleBook rules;

// The rules that j plays by under the book set_mod_rules chose.
void choose_rules(const TRMOD *j);

#endif
