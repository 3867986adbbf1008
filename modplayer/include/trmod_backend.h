/* The player's seam to the sound system and the timer.
 *
 * The player never calls Allegro's voice or timer functions itself: every such call goes through
 * the table installed here. The default table forwards to Allegro; tests install a recording
 * table and the offline renderer a mixing one.
 */
#ifndef TRMOD_BACKEND_H
#define TRMOD_BACKEND_H

#include <allegro.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TRMOD_BACKEND {
    int (*allocate)(const SAMPLE *spl); /* a voice number, or -1 */
    void (*deallocate)(int voice);
    void (*reallocate)(int voice, const SAMPLE *spl);
    void (*start)(int voice);
    void (*stop)(int voice);
    void (*set_frequency)(int voice, int frequency); /* Hz */
    void (*set_volume)(int voice, int volume);       /* 0..255 */
    void (*set_pan)(int voice, int pan);             /* 0..255 */
    void (*set_position)(int voice, int position);   /* frames */
    int (*get_position)(int voice);                  /* frames, -1 once a one-shot ran out */
    void (*set_playmode)(int voice, int playmode);   /* Allegro PLAYMODE_ bits */
    /* Installs proc, or changes its rate when installed: count in 1/1193181 s units. */
    int (*install_timer)(void (*proc)(void), long count);
    void (*remove_timer)(void (*proc)(void));
} TRMOD_BACKEND;

/* Forwards every call to Allegro. */
extern const TRMOD_BACKEND trmod_allegro_backend;

/* The table in use; the player reads it on every call. */
extern const TRMOD_BACKEND *trmod_backend;

/* Installs a table; null restores the Allegro one. */
void trmod_set_backend(const TRMOD_BACKEND *backend);

#ifdef __cplusplus
}
#endif

#endif
