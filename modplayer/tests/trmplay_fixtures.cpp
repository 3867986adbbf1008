/*
 * Builds what the trmplay tests share: both songs start from one sine pattern, TempDir gives each
 * object a folder of its own, and LiveSound uses one as HOME so its .asoundrc and audio_path name
 * the same capture file.
 */
#include "trmplay_fixtures.h"

#include "mod_writer.h"
#include "render_fixtures.h"
#include "tool_run.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

ModSpec tone_spec() {
    ModSpec spec;
    std::vector<std::int8_t> sine;
    for (int v : sine_cycle(32, 100)) sine.push_back(static_cast<std::int8_t>(v));
    spec.samples = {{"sine", 16, 0, 64, 0, 16, sine}};
    spec.cells = {{0, 0, 0, {1, 428, 0, 0}}};
    return spec;
}

} // namespace

std::vector<std::uint8_t> tone_song() {
    return tone_spec().bytes();
}

std::vector<std::uint8_t> short_tone_song() {
    ModSpec spec = tone_spec();
    // Effect 0xD, a pattern break, on row index 7 ends the only pattern after eight rows.
    spec.cells.push_back({0, 7, 1, {0, 0, 0xD, 0}});
    return spec.bytes();
}

std::vector<std::int16_t> wav_frames(const std::string &bytes) {
    // Samples after the 44-byte header, two bytes each; an odd last byte is dropped.
    std::vector<std::int16_t> frames((bytes.size() - 44) / 2);
    std::memcpy(frames.data(), bytes.data() + 44, frames.size() * 2);
    return frames;
}

TempDir::TempDir() {
    static int counter = 0;
    // Process id plus counter keeps names apart between concurrent test processes and within one.
    path_ = (std::filesystem::temp_directory_path() /
             ("trmod_test_dir_" + std::to_string(getpid()) + "_" + std::to_string(counter++)))
                .string();
    std::filesystem::create_directory(path_);
}

TempDir::~TempDir() {
    // The error_code form keeps the destructor from throwing when removal fails.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string TempDir::write(const std::string &name, const std::vector<std::uint8_t> &bytes) const {
    const std::string file = path_ + "/" + name;
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
    // path is returned.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

LiveSound::LiveSound() {
    // The default device becomes ALSA's file plugin over the null device, writing raw frames to
    // audio_path.
    std::ofstream(home_.path() + "/.asoundrc")
        << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << audio_path()
        << "\"\n  format \"raw\"\n}\n";
}

std::string LiveSound::prefix() const {
    // Allegro and ALSA keep a few blocks until the process ends.
    return "HOME=" + quoted(home_.path()) + " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a";
}

std::string LiveSound::audio_path() const {
    return home_.path() + "/audio.raw";
}

std::string LiveSound::audio() const {
    return slurp(audio_path());
}
