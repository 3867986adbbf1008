// The front end's drawing helpers and its push button. Everything draws straight onto `screen`
// in the 8-bit palette mode; colours are palette indices, truth values are -1 and 0.
#pragma once

#include <allegro.h>

// A two-pixel bevelled frame whose corners (x1,y1) and (x2,y2) lie on it: c1 top and left,
// c2 bottom and right.
void DrawFrame(int x1, int y1, int x2, int y2, int c1, int c2);

// TRUE when the pointer lies strictly inside the box: a pointer on an edge is outside.
int mouseinbox(int x1, int y1, int x2, int y2);

// Text on a transparent background with a shadow one pixel down and right.
void Dtextout(BITMAP *bmp, FONT *f, const char *s, int x, int y, int colour, int shadow);
void Dtextout_centre(BITMAP *bmp, FONT *f, const char *s, int x, int y, int colour, int shadow);

// A push button with a bevelled frame and a label (or, unlabelled, a bitmap face). It follows
// a press to its release and reports a click only when released inside.
class Button {
  public:
    static constexpr int name_size = 28; // 27 characters and the NUL

    Button(const char *name, int x1, int y1, int x2, int y2, int colour1, int colour2, BITMAP *bitmap);

    // Copies a new label (cut to 27 characters); does not redraw.
    void ChangeName(const char *name);
    void DrawButton();
    // Called once per pass of a screen's polling loop; once it takes a press it returns only
    // when the left button is released: TRUE if released inside.
    int Clicked();

    int x1;
    int x2;
    int y1;
    int y2;
    int colour1;
    int colour2;
    BITMAP *bitmap; // not owned
    char name[name_size];
    int pressed;
};

// The pointer as the widgets see it. The game reads Allegro's mouse; tests script it.
struct PointerState {
    int x;
    int y;
    int buttons; // bit 0: left button held
};
extern PointerState (*read_pointer)();

// The click a button plays at a press and at a re-entry while held (when sound is on).
extern void (*play_click)();
