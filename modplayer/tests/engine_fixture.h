// A module built in code, loaded and played tick by tick through the recording backend.
#ifndef TRMOD_TESTS_ENGINE_FIXTURE_H
#define TRMOD_TESTS_ENGINE_FIXTURE_H

#include "it_writer.h"
#include "load_mod.h"
#include "loaded_module.h"
#include "mod_writer.h"
#include "recording_backend.h"
#include "s3m_writer.h"
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Amiga periods of a few notes of the middle octave.
constexpr int C2 = 428, D2 = 381, E2 = 339, G2 = 285, C3 = 214;

// One looping sample at volume `volume`, finetune 0 (middle C at 8363 Hz), and four channels.
ModSpec song_with_one_sample(int volume = 64);

// Places a cell: pattern, row, channel, sample, Amiga period, effect, parameter.
void put(ModSpec &spec, int pattern, int row, int channel, int sample, int period, int effect = 0,
         int param = 0);

// The voice volume the player sends for a note volume at full global, fade and master volume.
int voice_volume(int note_volume);

// For each tick's calls, the last value that a call starting with `call` gave (for example
// "set_frequency 0"), or -1 when that tick made no such call.
std::vector<int> values(const std::vector<std::vector<std::string>> &ticks, const std::string &call);

// The songs played while it lives play by `book`; the classic rules, the library's default, again
// after, and in force for the engine's routines.
class RulesInForce {
  public:
    explicit RulesInForce(int book);
    ~RulesInForce();
    RulesInForce(const RulesInForce &) = delete;
    RulesInForce &operator=(const RulesInForce &) = delete;
};

class Engine : public ::testing::Test {
  protected:
    RecordingSession session;
    Module module;

    // Loads the song, installs `voices` voices and starts it; the calls of start-up are dropped.
    void play(const ModSpec &spec, int loop = 0, int voices = 4);
    // The same for an XM, an S3M and an IT built in code. An XM whose cells name instruments it lacks
    // plays alike through TRM only under the classic rules: through_trm false skips that check.
    void play(const XmSpec &spec, int loop = 0, int voices = 4, bool through_trm = true);
    // An S3M whose header asks for more than a TRM file keeps (master volume, Amiga limits) plays
    // alike through TRM only under the classic rules: through_trm false skips that check.
    void play(const S3mSpec &spec, int loop = 0, int voices = 4, bool through_trm = true);
    void play(const ItSpec &spec, int loop = 0, int voices = 4);
    // One call of the tick routine; its voice calls.
    std::vector<std::string> tick();
    // Runs `ticks` ticks; the voice calls of each.
    std::vector<std::vector<std::string>> run(int ticks);
    // Runs `ticks` ticks; values(...) of their calls.
    std::vector<int> series(int ticks, const std::string &call);
    // Runs `ticks` ticks; for each, the row and order position after it, as order * 100 + row.
    std::vector<int> positions(int ticks);

  private:
    void load_and_start(const std::vector<std::uint8_t> &bytes, const char *suffix, int loop, int voices,
                        bool through_trm = true);
    void start(int loop, int voices, bool through_trm = true);
};

#endif
