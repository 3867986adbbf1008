// The state of one game and the gameplay steps: world set-up, the simulation step, the explosion
// frames, the play-field renderer and the game loop. The world is plain global state; the game
// loop sets it up, move_etc changes it, draw_screen reads it.
#pragma once

#include <allegro.h>

#include <cstdint>

constexpr int star_count = 125;
constexpr int max_duze = 6;

// A star of the falling star field: drawn in colour 15 - shade, spread sideways by shade.
struct STAR {
    int32_t shade; // 0..7
    int32_t x;     // star-space x, fixed for the star's life
    int32_t y;     // falls one pixel a step, back to 0 at the bottom
};

// A rock: intact (state -1, hit 0) or exploding (state 100..163, hit -1).
struct DUZE {
    int32_t x;  // centre
    int32_t y;  // centre, negative above the screen
    int32_t dx; // drift, -1 or +1
    int32_t state;
    int32_t hit;
};

// Ship, in eighths of a pixel (pos, xspeed) and scroll units (yspeed, ycounter).
extern int32_t pos;
extern int32_t xspeed;
extern int32_t yspeed;
extern int32_t ycounter;
extern int32_t ship_burn;

extern int32_t score;
extern int32_t wave;
extern int32_t health;

// Status texts, formatted by the renderer and the game loop.
extern char msg[20];
extern char wavetxt[20];
extern char healthtxt[20];
extern char pausetxt[10];
extern char pausetxt2[30];

extern STAR star[star_count];
extern DUZE duze[max_duze];
extern int32_t duze_count;
extern int32_t new_duze_count;

extern int32_t bullet_flag;
extern int32_t x_bullet;
extern int32_t y_bullet;

extern int32_t dead;

// Sets up a new game: ship, counters, back buffer cleared, stars, rocks, two rocks active.
void init_world();

// One fixed simulation step: controls, ship, scroll, bullet, stars, fire, rocks.
void move_etc();

// Builds the 64 explosion frames into `explosion`; consumes the first 128 rand() draws.
void generate_explosions();

// Draws the play field and status line into `s` and blits it to the screen.
void draw_screen();

// Draws the play field and status line into `target` (the back buffer when called by draw_screen).
void draw_play_field(BITMAP *target);

// Plays one game from set-up to its end; returns to the caller's menu.
void play_game();

// Called by the game loop when a game has ended with health exhausted.
void GotHighScore();
