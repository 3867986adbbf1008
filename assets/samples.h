// The game's sound effects, synthesised; mono, faded at both ends so nothing clicks.
// Each returns a new SAMPLE the caller destroys with destroy_sample.
#pragma once

#include <allegro.h>

SAMPLE *make_rock_destroyed_sample();
SAMPLE *make_shot_sample();
SAMPLE *make_button_click_sample();
SAMPLE *make_fanfare_sample();
SAMPLE *make_key_click_sample();
