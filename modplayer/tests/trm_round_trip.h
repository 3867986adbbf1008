// Modules sent through the library's own format and back, and the voice calls that show whether
// they still play alike.
#ifndef TRMOD_TESTS_TRM_ROUND_TRIP_H
#define TRMOD_TESTS_TRM_ROUND_TRIP_H

#include "loaded_module.h"

#include <string>
#include <vector>

// Saves the module as TRM and loads it again; null, with the reason in trmod_error, on failure.
Module through_trm(TRMOD *j);

// Under the recording backend: removes the player, installs `voices` voices afresh, plays the module from the
// start for up to `ticks` ticks or to its end, and gives every voice call made, in order. Leaves the player
// stopped and removed.
std::vector<std::string> voice_calls(TRMOD *j, int loop, int voices, int ticks);

// The module and its TRM copy make the same voice calls, tick for tick.
void expect_plays_alike_through_trm(TRMOD *j, int loop, int voices, int ticks, const std::string &what);

#endif
