// Songs, folders and a sound card for the tests that run trmplay as a user would.
#ifndef TRMOD_TESTS_TRMPLAY_FIXTURES_H
#define TRMOD_TESTS_TRMPLAY_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

// A looping 32-frame sine played at C-2 (8363 Hz): a 261 Hz tone on the left for one pattern of
// 64 rows at tempo 6 and 125 BPM, 7.68 seconds.
std::vector<std::uint8_t> tone_song();
// The same tone for eight rows, then a break past the only order: about a second.
std::vector<std::uint8_t> short_tone_song();

// The 16-bit stereo frames of a WAV file written by trmplay (a 44-byte header).
std::vector<std::int16_t> wav_frames(const std::string &bytes);

// A folder in the temporary folder, removed with what it holds when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    // Writes a file into the folder and returns its path.
    std::string write(const std::string &name, const std::vector<std::uint8_t> &bytes) const;

  private:
    std::string path_;
};

// A sound card for live play: Allegro's ALSA driver writes into a file through ALSA's file plugin,
// under a display of its own (xvfb-run), with a HOME whose .asoundrc says so.
class LiveSound {
  public:
    LiveSound();
    // The command prefix that runs trmplay with it.
    std::string prefix() const;
    // What was played, 16-bit stereo.
    std::string audio() const;

  private:
    std::string audio_path() const;
    TempDir home_;
};

#endif
