// One FreeType library with one face of a font file, released together when it goes out of scope.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

class FreetypeFace {
  public:
    // Throws std::runtime_error when FreeType cannot start or the font cannot be read.
    explicit FreetypeFace(const char *path);
    ~FreetypeFace();
    FreetypeFace(const FreetypeFace &) = delete;
    FreetypeFace &operator=(const FreetypeFace &) = delete;

    FT_Face get() const { return face_; }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};
