// An XM instrument's envelope as a channel plays it (ENVELOPE_INFO): its flags and its most points,
// shared by the classic envelope engine and FastTracker 2's.
#ifndef TRMOD_XM_ENVELOPE_H
#define TRMOD_XM_ENVELOPE_H

constexpr int ENV_ON = 1;
constexpr int ENV_SUSTAIN = 2;
constexpr int ENV_LOOP = 4;
constexpr int MAX_ENVELOPE_POINTS = 12;

#endif
