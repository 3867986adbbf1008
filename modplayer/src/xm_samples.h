// XM sample headers and data: the table of headers the loader gathers, decoding (delta-coded 8- and
// 16-bit data, ModPlug's 4-bit ADPCM, stereo halves mixed to one) into Allegro's unsigned 8-bit
// form, and the loop fix-ups.
#ifndef TRMOD_XM_SAMPLES_H
#define TRMOD_XM_SAMPLES_H

#include "module_reader.h"
#include "trmod.h"

// The loader's tables hold this many samples of the whole module.
constexpr int XM_MAX_SAMPLES = 256;
constexpr int XM_SAMPLE_HEADER_SIZE = 40;

// One sample header of the file with its instrument's auto-vibrato and where its data lies.
struct XMWAV {
    unsigned long length, loop_start, loop_length; // bytes of the decoded data, as the header gives them
    int volume, finetune, type, pan, relative_note;
    int vibrato_type, vibrato_sweep, vibrato_depth, vibrato_rate;
    bool adpcm;           // ModPlug's 4-bit ADPCM
    unsigned long stored; // bytes of the data in the file
    long long offset;     // of the data in the file
};

// Decodes a 40-byte sample header; the vibrato and the offset are the caller's.
void read_xm_sample_header(const unsigned char *h, XMWAV &w);
// Reads one sample's data at its offset into spl and fills info; false when its data block cannot
// be allocated.
bool load_xm_sample(ModuleReader &in, const XMWAV &w, SAMPLE_INFO &info, SAMPLE &spl);

#endif
