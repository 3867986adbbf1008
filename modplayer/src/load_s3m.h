// The Scream Tracker 3 (S3M) loader, its pattern and effect conversion, and the detectors of a
// plain S3M file and of one stored inside an Unreal music package.
#ifndef TRMOD_LOAD_S3M_H
#define TRMOD_LOAD_S3M_H

#include "trmod.h"

#ifdef __cplusplus
extern "C" {
#endif

// start_offset: where the S3M image begins in the file (0 for a plain S3M file).
TRMOD *load_s3m(const char *filename, int start_offset);
// 1 for an S3M file, -1 for another file, 0 when it cannot be opened.
int detect_s3m(const char *filename);
// Offset of the S3M image inside an Unreal package, -1 when there is none, 0 when the file cannot
// be opened.
int detect_unreal_s3m(const char *filename);
int get_s3m_info(const char *filename, int start_offset, TRMOD_INFO *info);
// Rewrites a note byte into the module's note value: 3579546 / Amiga period, -1 for a note cut,
// 0 for none.
void convert_s3m_pitch(int *note);
// Rewrites an S3M effect number (A = 1 .. Z = 26) and parameter into the player's effect codes.
void convert_s3m_command(int *command, int *extra);
#ifdef __cplusplus
}

// The parameter an S3M file stored for a converted command: an S command's sub-command comes back
// into the high nibble.
int s3m_parameter_of(int command, int extra);

class ModuleReader;
// Reads one packed pattern and marks the enabled file channels that carry data in it.
void S3M_get_num_chn(ModuleReader &in);
// Reads one packed pattern into `cells` (64 rows of `channels` cells) through the channel map.
void S3M_load_pat(ModuleReader &in, const TRMOD *j, NOTE_INFO *cells, int channels);
#endif

#endif
