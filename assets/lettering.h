// Big bevelled metal lettering, shared by the title backdrop and the menu logo: a word set in
// DejaVu Sans Bold, slanted, with a lit bevel, a chrome face, a dark outline, a drop shadow and
// two glints.
#pragma once

#include <allegro.h>

// Renders `text` at the largest size whose lettering (outline and shadow included) fits in
// max_w x max_h. Returns a new bitmap of exactly the lettering's extent: colour 0 around the
// letters, `pal::lettering` entries on them. The caller destroys it. Exits the generator with
// a message when the font cannot be read, since no picture can be made without it.
BITMAP *make_lettering(const char *text, int max_w, int max_h);
