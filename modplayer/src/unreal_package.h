// Finds a module image stored inside an Unreal music package by the identification text that
// the module format keeps at a fixed offset of its header.
#ifndef TRMOD_UNREAL_PACKAGE_H
#define TRMOD_UNREAL_PACKAGE_H

// The offset of the image in the file: where `id` (of `size` bytes) was found, less `id_offset`,
// its place within the image. -1 when the file is not a package or the text lies beyond the first
// 500 places after the signature; 0 when the file cannot be opened.
int find_unreal_image(const char *filename, const char *id, int size, int id_offset);

#endif
