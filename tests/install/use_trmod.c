/* Built against the installed TRMOD with pkg-config: loads the module named on the command line
 * and plays 100 ticks of it, the ticks driven by hand because Allegro's timer needs a system
 * driver, which a test machine may lack. */
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <trmod.h>
#include <trmod_backend.h>

static int no_timer(void (*proc)(void), long count) {
    return (void)proc, (void)count, 0;
}
static void no_timer_removal(void (*proc)(void)) {
    (void)proc;
}

int main(int argc, char **argv) {
    TRMOD_BACKEND backend = trmod_allegro_backend;
    backend.install_timer = no_timer;
    backend.remove_timer = no_timer_removal;
    if (argc != 2 || install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
    trmod_set_backend(&backend);
    TRMOD *song = install_mod(4) < 0 ? NULL : load_mod(argv[1]);
    if (!song) return fprintf(stderr, "%s\n", trmod_error), 1;
    play_mod(song, FALSE);
    for (int tick = 0; tick < 100; tick++) mod_interrupt();
    printf("title: %s, order %d, row %d, playing %d\n", song->name, mi.trk, mi.pos, is_mod_playing() != 0);
    stop_mod();
    destroy_mod(song);
    remove_mod();
    return 0;
}
