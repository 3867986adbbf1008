/* Releases the left mouse button, as a player ending a click does, and reports how long the
 * window takes to show a change outside a box (the clicked button, which redraws itself first).
 * The release goes through XTEST from this process, so the time starts when the X server has
 * taken it, not when some other program got round to sending it.
 *
 * Usage: release_latency WINDOW_ID X1 Y1 X2 Y2 [LIMIT_MS]   (the box's edges inclusive)
 * Prints "MS LOOK_MS X Y": the milliseconds from the release to the first look that saw a
 * change, the mean duration of one look (the figure's resolution), and a pixel that changed.
 * Exits 1 when nothing changed within LIMIT_MS (5000 by default). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int parse(const char *text, long *value) {
    char *end = NULL;
    *value = strtol(text, &end, 0);
    return end && end != text && *end == '\0';
}

/* The first pixel outside the box where the two pictures differ; 0 when there is none. */
static int changed_outside(XImage *a, XImage *b, long x1, long y1, long x2, long y2, int *cx, int *cy) {
    const int bytes = a->bits_per_pixel / 8;
    for (int y = 0; y < a->height; ++y) {
        const char *ra = a->data + (long)y * a->bytes_per_line;
        const char *rb = b->data + (long)y * b->bytes_per_line;
        for (int x = 0; x < a->width; ++x) {
            if (y >= y1 && y <= y2 && x >= x1 && x <= x2) {
                x = (int)x2;
                continue;
            }
            if (memcmp(ra + x * bytes, rb + x * bytes, bytes) != 0) {
                *cx = x;
                *cy = y;
                return 1;
            }
        }
    }
    return 0;
}

int main(int argc, char **argv) {
    long window, x1, y1, x2, y2, limit = 5000;
    if ((argc != 6 && argc != 7) || !parse(argv[1], &window) || !parse(argv[2], &x1) ||
        !parse(argv[3], &y1) || !parse(argv[4], &x2) || !parse(argv[5], &y2) ||
        (argc == 7 && !parse(argv[6], &limit))) {
        fprintf(stderr, "usage: %s WINDOW_ID X1 Y1 X2 Y2 [LIMIT_MS]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        fprintf(stderr, "%s: the X server lacks XTEST\n", argv[0]);
        return 2;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, (Window)window, &attributes)) {
        fprintf(stderr, "%s: no window %s\n", argv[0], argv[1]);
        return 2;
    }
    const int w = attributes.width, h = attributes.height;
    XImage *before = XGetImage(display, (Window)window, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!before) {
        fprintf(stderr, "%s: cannot read the window\n", argv[0]);
        return 2;
    }

    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    /* Once the round trip returns, the server has handled the release. */
    XSync(display, False);
    const double released = now_ms();

    int looks = 0, x = 0, y = 0;
    for (;;) {
        XImage *now = XGetImage(display, (Window)window, 0, 0, w, h, AllPlanes, ZPixmap);
        const double seen = now_ms();
        ++looks;
        const int changed = now && changed_outside(before, now, x1, y1, x2, y2, &x, &y);
        if (now) XDestroyImage(now);
        if (changed) {
            printf("%.2f %.2f %d %d\n", seen - released, (seen - released) / looks, x, y);
            break;
        }
        if (seen - released > limit) {
            fprintf(stderr, "%s: nothing changed within %ld ms\n", argv[0], limit);
            XDestroyImage(before);
            XCloseDisplay(display);
            return 1;
        }
    }
    XDestroyImage(before);
    XCloseDisplay(display);
    return 0;
}
