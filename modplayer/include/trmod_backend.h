/* The player's seam to the sound system and the timer.
 *
 * The player never calls Allegro's voice or timer functions itself: every such call goes through
 * the table installed here. The default table forwards to Allegro; tests install a recording
 * table and the offline renderer a mixing one.
 *
 * Threads: the functions are called inside a tick, on the timer's thread, or on the thread that
 * drives the player with the ticks held (trmod.h, Threads); install_mod and remove_mod call them
 * while no song plays, when a tick makes no call. So the player never makes two calls at once. A
 * function must not call back into the player's interface, nor wait for the thread that drives
 * the player, which may be waiting for the tick to end.
 */
#ifndef TRMOD_BACKEND_H
#define TRMOD_BACKEND_H

#include <allegro.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Allegro's voice semantics: a voice plays one SAMPLE of 8- or 16-bit unsigned frames. The player
 * passes only voice numbers that allocate gave it. */
typedef struct TRMOD_BACKEND {
    int (*allocate)(const SAMPLE *spl); /* a voice number, or -1 when none is left */
    void (*deallocate)(int voice);
    void (*reallocate)(int voice, const SAMPLE *spl); /* switches to spl, stopped, at frame 0 */
    void (*start)(int voice);                         /* plays on from where it stopped */
    void (*stop)(int voice);                          /* keeps the position for start */
    void (*set_frequency)(int voice, int frequency);  /* Hz */
    void (*set_volume)(int voice, int volume);        /* 0..255 */
    void (*set_pan)(int voice, int pan);              /* 0..255 */
    void (*set_position)(int voice, int position);    /* frames */
    int (*get_position)(int voice);                   /* frames, -1 once a one-shot ran out */
    void (*set_playmode)(int voice, int playmode);    /* Allegro PLAYMODE_ bits */
    /* Installs proc (always mod_interrupt), or changes its rate when installed: count in
     * 1/1193181 s units. Also called from inside proc (the tempo effects), which the new rate must
     * then allow. The player ignores the result. */
    int (*install_timer)(void (*proc)(void), long count);
    /* Takes proc off the timer; with Allegro's, no call of proc is under way once it returns. */
    void (*remove_timer)(void (*proc)(void));
} TRMOD_BACKEND;

/* Forwards every call to Allegro. */
extern const TRMOD_BACKEND trmod_allegro_backend;

/* The table in use; the player reads it on every call. */
extern const TRMOD_BACKEND *trmod_backend;

/* Installs a table; null restores the Allegro one. The table must stay valid while it is in use.
 * Change it only while no song plays and no voice is allocated (before install_mod, after
 * remove_mod): voices are released through the table that allocated them. */
void trmod_set_backend(const TRMOD_BACKEND *backend);

/* What a backend may add to Allegro's voices and timer, for Impulse Tracker's modules: a resonant
 * low-pass filter on each voice, ticks that last whole output frames, and surround voices. A separate table, so that a
 * backend written for the table above stays valid; with none installed (the default, and Allegro's
 * voices) the player plays unfiltered on the timer as it is. The same threads rules hold. */
typedef struct TRMOD_BACKEND_EXTRAS {
    /* cutoff: -1 takes the filter off the voice; else 0..255, Impulse Tracker's cutoff 0..127 doubled
     * and moved by the filter envelope, a step of 1/48 octave from 2^0.25 x 110 Hz at 0. resonance
     * 0..127. A voice (re)allocated starts unfiltered; the filter's memory is cleared whenever it goes
     * from off to on. */
    void (*set_filter)(int voice, int cutoff, int resonance);
    /* on non-zero: from now on each tick lasts the whole number of output frames its timer count
     * gives, the fraction dropped, as Impulse Tracker's mixer times its ticks (notes then fall on the
     * same frames as they did there); 0: ticks keep their exact length, the fraction carried on. The
     * player sets it before it arms the timer for a song. */
    void (*set_whole_frame_ticks)(int on);
    /* on non-zero: the voice sounds in surround, at its pan with the right side's phase inverted, as
     * Impulse Tracker plays its surround channels (a listener in mono hears them cancel); 0: as
     * usual. A voice (re)allocated starts without. */
    void (*set_surround)(int voice, int on);
} TRMOD_BACKEND_EXTRAS;

/* The extras table in use, null (the start value) for none. */
extern const TRMOD_BACKEND_EXTRAS *trmod_backend_extras;

/* Installs an extras table, null for none; the rules of trmod_set_backend hold. */
void trmod_set_backend_extras(const TRMOD_BACKEND_EXTRAS *extras);

#ifdef __cplusplus
}
#endif

#endif
