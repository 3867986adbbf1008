// Checks that a loaded module keeps the player inside what it holds.
#ifndef TRMOD_TESTS_MODULE_CHECKS_H
#define TRMOD_TESTS_MODULE_CHECKS_H

#include "trmod.h"

#include <string>

// Counts within the records' sizes, every played order and every cell's sample within the
// module (an IT module's cells and sustain loops within its IT records), every loop inside its
// sample; file names the module in failure messages.
void expect_safe(const TRMOD &j, const std::string &file);

#endif
