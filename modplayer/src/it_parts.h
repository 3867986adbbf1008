// The pieces of an IT file that the reader puts together, each read from where its parapointer points.
#ifndef TRMOD_IT_PARTS_H
#define TRMOD_IT_PARTS_H

#include "it_file.h"
#include "module_reader.h"

#include <string>

// A text field: up to its first zero byte, at most size bytes.
std::string it_text(const unsigned char *p, int size);

// The instrument record at the reader's position, in the format that cmwt names. Its name goes to the
// caller of load_mod_with_names as instrument `number` (from 1); 0 reports none.
void read_it_instrument(ModuleReader &in, int compatible_with, int number, ItInstrument &ins);
// The sample header at the reader's position, then its data; budget is what the data may still use. Its
// name is reported as sample `number` (from 1).
void read_it_sample(ModuleReader &in, int number, ItSample &s, long long &budget);
// The song's own MIDI macros at the reader's position, right after the parapointers, when the header's
// special field says it holds them (the edit history first, when it is there).
void read_it_macros(ModuleReader &in, int special, ItMacros &macros);
// The packed pattern at the reader's position.
void read_it_pattern(ModuleReader &in, ItPattern &p);

#endif
