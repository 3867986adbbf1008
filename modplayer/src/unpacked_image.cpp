/*
 * Keeps a per-thread stack of in-memory images: each constructor pushes itself, the destructor
 * restores the previous image, and a lookup by name checks only the innermost image.
 */
#include "unpacked_image.h"

#include "memory_file.h"

#include <cstring>

namespace {

thread_local const UnpackedImage *standing_in = nullptr;

} // namespace

UnpackedImage::UnpackedImage(const char *filename, const unsigned char *bytes, std::size_t size)
    : filename_(filename), bytes_(bytes), size_(size), previous_(standing_in) {
    standing_in = this;
}

UnpackedImage::~UnpackedImage() {
    // Images must end in reverse order of creation, or this would restore one already gone.
    standing_in = previous_;
}

const UnpackedImage *UnpackedImage::standing_in_for(const char *filename) {
    const UnpackedImage *image = standing_in;
    // An outer image of the same name is not found while an inner one lives.
    return image && std::strcmp(image->filename_, filename) == 0 ? image : nullptr;
}

PACKFILE *UnpackedImage::open() const {
    return open_memory_file(bytes_, size_);
}
