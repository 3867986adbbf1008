// Mono Allegro fonts rendered with FreeType from Debian's DejaVu fonts.
#pragma once

#include "datafile_writer.h"

enum class FontFace { sans_bold, mono_bold };

// Characters 32..126 rendered at `pixel_size`; every glyph of one font has the same height.
MonoFont make_mono_font(FontFace face, int pixel_size);
