// The game's shared globals and declarations: settings, resource handles and the small
// utilities that every screen and the game loop use.
#pragma once

#include <allegro.h>

#include "datafiles.h"

#include <atomic>

class Button;
struct TRMOD;

// Settings (truth values are -1 and 0); not saved between runs.
extern int sound_on;
extern int music_on;
extern int sound_volume;
extern int music_volume;

// Resource handles, set once at start-up; datafiles.h names the objects of each datafile.
extern DATAFILE *data;     // tarv2.dat
extern DATAFILE *graphics; // graphics.dat
extern DATAFILE *sounds;   // sounds.dat
extern BITMAP *s;          // back buffer
extern TRMOD *XM;          // the title theme
extern RLE_SPRITE *explosion[64];
extern Button *btn_new_game;
extern Button *btn_exit;

// Scratch text of the front end: labels, table rows, the typed name.
extern char text[256];

// Ticks counted by game_timer and consumed by the game loop.
extern std::atomic<int> game_time;

// Raised when the player closes the window (the callback runs on Allegro's input thread and
// only sets this). Every screen's loop leaves as it would on Escape, with no question asked,
// so the title loop ends and the normal shutdown saves the high scores.
extern std::atomic<bool> close_requested;

int Random(int n);
void game_timer();
[[noreturn]] void Error(const char *message);
int FileExist(const char *name);
void PlaySoundA(int index);

// The title screen: backdrop and both title buttons, faded in under the title palette.
void title();
// Loads a fresh copy of the theme from sounds.dat (releasing the copy loaded before) and starts
// it looping at module volume 50.
void PlayTheme();
