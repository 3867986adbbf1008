/*
 * Serializes a ModSpec into MOD file bytes in this order: the title, one header per instrument
 * slot, song length, restart, the order table, the signature and any extra bytes, then a
 * zero-filled pattern area with only the placed cells written in, then every sample's data.
 * TempFile writes such bytes to a temporary file that is removed along with the object.
 */
#include "mod_writer.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

// Writes big-endian, high byte first, keeping only the low 16 bits: 0x1234 gives 0x12 and then
// 0x34.
void put16(std::vector<std::uint8_t> &out, int v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Writes exactly width bytes: longer text is cut off and shorter text is padded with zeros.
void put_text(std::vector<std::uint8_t> &out, const std::string &text, std::size_t width) {
    for (std::size_t n = 0; n < width; ++n)
        out.push_back(n < text.size() ? static_cast<std::uint8_t>(text[n]) : 0);
}

} // namespace

std::vector<std::uint8_t> ModSpec::bytes() const {
    std::vector<std::uint8_t> out;
    put_text(out, title, 20);
    for (int n = 0; n < no_inst; ++n) {
        // Slots beyond the given samples get a default header with length 0, volume 64 and loop
        // length 1.
        const ModSampleSpec s = n < static_cast<int>(samples.size()) ? samples[n] : ModSampleSpec{};
        put_text(out, s.name, 22);
        put16(out, s.length_words);
        out.push_back(static_cast<std::uint8_t>(s.finetune));
        out.push_back(static_cast<std::uint8_t>(s.volume));
        put16(out, s.loop_start_words);
        put16(out, s.loop_length_words);
    }
    out.push_back(static_cast<std::uint8_t>(song_length));
    out.push_back(static_cast<std::uint8_t>(restart));
    out.insert(out.end(), orders.begin(), orders.end());
    // The 15-slot form carries no signature.
    if (no_inst == 31) put_text(out, signature, 4);
    out.insert(out.end(), after_signature.begin(), after_signature.end());

    const std::size_t pattern_start = out.size();
    // Cells that are never placed stay zero. One pattern of 4 channels takes 64 * 4 * 4 = 1024
    // bytes.
    out.resize(pattern_start + static_cast<std::size_t>(patterns) * 64 * channels * 4, 0);
    const std::size_t width = in_halves ? channels / 2 : channels;
    for (const Placed &p : cells) {
        // The stored pattern and its channel: in halves, pattern p is stored as 2p and 2p + 1.
        const std::size_t half = in_halves ? p.channel / width : 0;
        const std::size_t stored = in_halves ? 2 * p.pattern + half : p.pattern;
        // With 8 channels in halves, width is 4. Pattern 1, row 2, channel 5 gives half 1 and
        // stored 3, at offset ((3 * 64 + 2) * 4 + 1) * 4 = 3108 into the pattern area.
        const std::size_t at = pattern_start + ((stored * 64 + p.row) * width + p.channel - half * width) * 4;
        const ModCellSpec &c = p.cell;
        // The sample number's high nibble shares byte 0 with the period's top four bits. Sample
        // 0x12 with period 0x1AC gives 0x11, then 0xAC, then 0x2 above the effect nibble.
        out[at] = static_cast<std::uint8_t>((c.sample & 0xF0) | ((c.period >> 8) & 0x0F));
        out[at + 1] = static_cast<std::uint8_t>(c.period);
        out[at + 2] = static_cast<std::uint8_t>(((c.sample & 0x0F) << 4) | (c.effect & 0x0F));
        out[at + 3] = static_cast<std::uint8_t>(c.param);
    }
    for (const ModSampleSpec &s : samples) {
        for (std::int8_t b : s.data) out.push_back(static_cast<std::uint8_t>(b));
    }
    return out;
}

std::vector<std::int8_t> ramp(int length) {
    std::vector<std::int8_t> data(length);
    for (int n = 0; n < length; ++n) data[n] = static_cast<std::int8_t>(n * 7 - 100);
    return data;
}

TempFile::TempFile(const std::vector<std::uint8_t> &contents, const std::string &suffix) {
    // The process id together with this running count keeps file names apart between processes and
    // between files of one run.
    static int counter = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("trmod_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + suffix))
                .string();
    std::FILE *f = std::fopen(path_.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path_);
    if (!contents.empty()) std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
}

TempFile::~TempFile() {
    std::remove(path_.c_str());
}
