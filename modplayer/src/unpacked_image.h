// A module unpacked from an archive, standing in for the archive's file while the formats read it.
// The loaders open their file by name, and again whenever they go back; while an image lives,
// trmod_fopen opens it in place of the file of its name, so that the loaders stay as they are and
// their messages name the archive as the user gave it.
#ifndef TRMOD_UNPACKED_IMAGE_H
#define TRMOD_UNPACKED_IMAGE_H

#include <allegro.h>

#include <cstddef>

// One image per thread at a time; the bytes stay the caller's and must outlive it.
class UnpackedImage {
  public:
    UnpackedImage(const char *filename, const unsigned char *bytes, std::size_t size);
    ~UnpackedImage();
    UnpackedImage(const UnpackedImage &) = delete;
    UnpackedImage &operator=(const UnpackedImage &) = delete;

    // The image standing in for the file of this name; null when none does.
    static const UnpackedImage *standing_in_for(const char *filename);
    // The image as a packed file of its own, for reading; null when there is no memory.
    PACKFILE *open() const;

  private:
    const char *filename_;
    const unsigned char *bytes_;
    std::size_t size_;
    const UnpackedImage *previous_;
};

#endif
