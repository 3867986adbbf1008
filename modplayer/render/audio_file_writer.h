// Rendered audio into a file through libsndfile: WAV, FLAC or Ogg Vorbis, chosen by the file's name.
#ifndef TRMOD_RENDER_AUDIO_FILE_WRITER_H
#define TRMOD_RENDER_AUDIO_FILE_WRITER_H

#include <sndfile.h>

#include <cstddef>
#include <cstdint>

namespace trmod_render {

enum class Container { wav, flac, ogg_vorbis };

// ".flac" is FLAC, ".ogg" and ".oga" Ogg Vorbis (any case); every other name, "/dev/null" and
// "-" (standard output) among them, is WAV.
Container container_for(const char *path);

// 16-bit stereo at any rate. Sizes are fixed up on close when the output can seek; libsndfile
// refuses to write a WAV it cannot fix up, so on a pipe the header is ours and carries the largest
// sizes, which readers of a stream take as "until the end".
class AudioFileWriter {
  public:
    AudioFileWriter() = default;
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter &) = delete;
    AudioFileWriter &operator=(const AudioFileWriter &) = delete;

    bool open(const char *path, int rate);
    // `count` stereo frames, interleaved left and right.
    bool write(const std::int16_t *frames, std::size_t count);
    bool close();

  private:
    int fd_ = -1;
    SNDFILE *file_ = nullptr;
    bool failed_ = false;
};

} // namespace trmod_render

#endif
