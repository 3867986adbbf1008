/* libxmp's tick-by-tick view of a module, in the shape of `trmplay --trace`, for comparing the two
 * players: "order row tick speed bpm", then per channel " | sample volume pan frequency" with the
 * volume scaled to 0..255 and the frequency taken from the period at four times the Amiga clock
 * (the tuning of our player; libxmp's own PAL tuning of 4-channel MODs is 16 cents lower). The
 * song ends where libxmp sees it loop. */
#include <stdio.h>
#include <stdlib.h>
#include <xmp.h>

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: xmp_trace FILE [MAX_SECONDS]\n");
        return 2;
    }
    const double max_seconds = argc == 3 ? atof(argv[2]) : 600;
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module(ctx, argv[1]) != 0) {
        fprintf(stderr, "xmp_trace: libxmp cannot load %s\n", argv[1]);
        xmp_free_context(ctx);
        return 1;
    }
    struct xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    xmp_start_player(ctx, 44100, 0);
    struct xmp_frame_info fi;
    double seconds = 0;
    while (seconds < max_seconds && xmp_play_frame(ctx) == 0) {
        xmp_get_frame_info(ctx, &fi);
        if (fi.loop_count > 0) break;
        printf("%d %d %d %d %d", fi.pos, fi.row, fi.frame, fi.speed, fi.bpm);
        for (int c = 0; c < info.mod->chn; c++) {
            const struct xmp_channel_info *ch = &fi.channel_info[c];
            const double amiga_period = ch->period / 4096.0;
            const int hz = amiga_period > 0 ? (int)(14318184.0 / (4 * amiga_period)) : 0;
            printf(" | %d %d %d %d", ch->volume ? ch->sample + 1 : 0, ch->volume * 255 / 64, ch->pan, hz);
        }
        printf("\n");
        seconds += fi.frame_time / 1e6;
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return 0;
}
