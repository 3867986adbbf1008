// What get_mod_info and the detectors read from a module file's header without loading it: the
// song title, and the identification text at a fixed offset.
#ifndef TRMOD_MODULE_HEADER_H
#define TRMOD_MODULE_HEADER_H

// Copies `size` bytes from `offset` of the file into `name`; 1, or -1 with "Unable to open %s"
// when the file cannot be opened.
int read_module_title(const char *filename, long offset, char *name, int size);
// 1 when the file holds the `size` bytes of `id` at `offset`, -1 when it holds others or ends
// before them, 0 when it cannot be opened.
int detect_module_id(const char *filename, long offset, const char *id, int size);

#endif
