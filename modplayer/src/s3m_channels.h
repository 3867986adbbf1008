// The S3M loader's channel tables: the file's channel settings and the map from file channels to
// the module's dense channel numbers. Shared by all loads, so two S3M loads must not overlap.
#ifndef TRMOD_S3M_CHANNELS_H
#define TRMOD_S3M_CHANNELS_H

constexpr int S3M_CHANNELS = 32;
// Settings 0..7 are left channels, 8..15 right ones, 16..31 other enabled ones; 32 and up unused.
constexpr int S3M_STEREO_CHANNEL = 16;
constexpr int S3M_UNUSED_CHANNEL = 32;
// A remap entry: -1 for a dropped channel; while counting, this marks a channel that is kept.
constexpr int S3M_DROPPED = -1;
constexpr int S3M_MARKED = 0;

extern unsigned char chn_set[S3M_CHANNELS];
extern signed char remap[S3M_CHANNELS];

#endif
