// How the game's loops wait: every loop that polls for input, and the game loop between its
// steps, gives the processor up instead of trying again at once.
#pragma once

// Lets the mouse and the keyboard end a screen's wait as soon as they change, once they are
// installed, and the retrace simulator end a wait for the retrace: the screens then rest up to
// 10 ms between passes and still answer at once.
void wake_on_input();
// Ends the wait under way now: the window's close button, a game step fallen due.
void wake_waits();

// Called at the end of each pass of a polling loop (a screen's buttons, a wait for a key, a held
// press): rests until input arrives or 10 ms pass (a millisecond before wake_on_input), so that a
// screen waiting for the player does not spin a core.
void rest_between_passes();

// Waits for the next vertical retrace, as vsync does, resting meanwhile.
void wait_for_retrace();

// Called by the game loop after it has drawn a frame: rests until the timer makes the next step
// due (the timer wakes it), instead of drawing the same frame again. Returns at once when a step
// is already due.
void wait_for_next_step();
