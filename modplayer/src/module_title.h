// The song title of a module file, read for get_mod_info without loading the module.
#ifndef TRMOD_MODULE_TITLE_H
#define TRMOD_MODULE_TITLE_H

// Copies `size` bytes from `offset` of the file into `name`; 1, or -1 with "Unable to open %s"
// when the file cannot be opened.
int read_module_title(const char *filename, long offset, char *name, int size);

#endif
