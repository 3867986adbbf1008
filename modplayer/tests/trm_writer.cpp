/*
 * Writes TRM files byte for byte: TrmSpec::bytes lays down the signature, the title, a zero word,
 * ten 16-bit header values and one byte per panning and order entry, then appends records
 * untouched; the three helpers build pieces a test concatenates into records.
 */
#include "trm_writer.h"

#include "byte_writer.h"

std::vector<std::uint8_t> TrmSpec::bytes() const {
    std::vector<std::uint8_t> out;
    put_text(out, "TRMOD 01 module : ", 18);
    put_text(out, title, 28);
    put16(out, 0);
    for (int v : {no_trk, no_pat, no_chn, no_instrument, no_sample, tempo, bpm, global_volume, restart, flag})
        put16(out, v);
    // Both lists are written whole, whatever the header counts say, so a header and its lists can
    // disagree.
    for (int p : panning) put8(out, p);
    for (int o : orders) put8(out, o);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

std::vector<std::uint8_t> trm_pattern(int rows, const std::vector<std::vector<std::uint8_t>> &planes) {
    std::vector<std::uint8_t> out;
    put16(out, rows);
    for (const auto &plane : planes) out.insert(out.end(), plane.begin(), plane.end());
    return out;
}

std::vector<std::uint8_t> trm_zero_plane(int cells) {
    std::vector<std::uint8_t> out;
    // One byte per run of at most 127 cells: 300 cells give 127, 127, 46, and 0 cells give no
    // byte.
    for (; cells > 0; cells -= 127) put8(out, cells < 127 ? cells : 127);
    return out;
}

std::vector<std::uint8_t> trm_sample(const TrmSampleSpec &s) {
    std::vector<std::uint8_t> out;
    put32(out, s.length);
    // A zero-length sample record is the length word alone.
    if (s.length == 0) return out;
    put32(out, s.loop_start);
    put32(out, s.loop_end);
    for (int v :
         {s.vibrato_type, s.vibrato_sweep, s.vibrato_depth, s.vibrato_rate, s.volume, s.pan, s.transpose})
        put8(out, v);
    put16(out, s.c2spd);
    put8(out, s.bits);
    put8(out, s.loop);
    out.insert(out.end(), s.data.begin(), s.data.end());
    return out;
}
