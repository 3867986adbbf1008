// How the game's loops wait: every loop that polls for input, and the game loop between its
// steps, gives the processor up instead of trying again at once.
#pragma once

// Called at the end of each pass of a polling loop (a screen's buttons, a wait for a key, a held
// press): rests a millisecond, so a screen waiting for the player does not spin a core.
void rest_between_passes();

// Called by the game loop after it has drawn a frame: rests until the timer makes the next step
// due, instead of drawing the same frame again. Returns at once when a step is already due.
void wait_for_next_step();
