// The Extended Module (XM) loader, its cell reader and effect conversion, and the detectors of a
// plain XM file and of one stored inside an Unreal music package.
#ifndef TRMOD_LOAD_XM_H
#define TRMOD_LOAD_XM_H

#include "trmod.h"

#ifdef __cplusplus
extern "C" {
#endif

// start_offset: where the XM image begins in the file (0 for a plain XM file).
TRMOD *load_xm(const char *filename, int start_offset);
// Rewrites an XM effect number and parameter into the player's effect codes.
void convert_xm_command(int *command, int *extra);
// 1 for an XM file, -1 for another file, 0 when it cannot be opened.
int detect_xm(const char *filename);
// Offset of the XM image inside an Unreal package, -1 when there is none, 0 when the file cannot
// be opened.
int detect_unreal_xm(const char *filename);
int get_xm_info(const char *filename, int start_offset, TRMOD_INFO *info);

#ifdef __cplusplus
}

#include <optional>

class ModuleReader;
// Reads one packed cell. For a cell naming an instrument beyond the song's, which the cell drops
// with its note, returns the note the file gave as the player reads notes (0 none, 1..96, the
// key-off note); nothing for the others.
std::optional<int> load_note(const TRMOD *j, ModuleReader &in, NOTE_INFO *cell);
#endif

#endif
