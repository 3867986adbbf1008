/*
 * Opens one FreeType library and one face together and releases both in the destructor.
 */
#include "freetype_face.h"

#include <stdexcept>
#include <string>

FreetypeFace::FreetypeFace(const char *path) {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("cannot start FreeType");
    // A throwing constructor never runs the destructor, so the library is shut down here.
    if (FT_New_Face(library_, path, 0, &face_) != 0) {
        FT_Done_FreeType(library_);
        throw std::runtime_error(std::string("cannot open font ") + path);
    }
}

FreetypeFace::~FreetypeFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}
