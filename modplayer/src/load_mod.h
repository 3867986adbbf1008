// The MOD loader and its detectors.
#ifndef TRMOD_LOAD_MOD_H
#define TRMOD_LOAD_MOD_H

#include "trmod.h"

#ifdef __cplusplus
extern "C" {
#endif

// C-2 rate in Hz by finetune: index 0..7 finetune 0..+7, 8..15 finetune -8..-1.
extern const int mod_finetune[16];

TRMOD *load_m(const char *filename, int no_inst);
int detect_m31(const char *filename);
int detect_m15(const char *filename);
int get_m_info(const char *filename, int no_inst, TRMOD_INFO *info);

#ifdef __cplusplus
}
#endif

#endif
