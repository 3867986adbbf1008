// Protracker-family MOD files: 31 samples with a signature, or the old 15-sample form.
#include "load_mod.h"

#include "byte_order.h"
#include "error.h"
#include "load_failure.h"
#include "module_names.h"
#include "module_reader.h"
#include "module_record.h"
#include "mod_signatures.h"
#include "module_header.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

const int mod_finetune[16] = {8363, 8413, 8463, 8529, 8581, 8651, 8723, 8757,
                              7895, 7941, 7985, 8046, 8107, 8169, 8232, 8280};

namespace {

// File layout (all multi-byte values big-endian).
constexpr int TITLE_SIZE = 20;
constexpr int SAMPLE_HEADER_SIZE = 30;
constexpr int ORDER_COUNT = 128;
constexpr int SIGNATURE_OFFSET = 1080; // after the 31 sample headers and the order table
constexpr int SIGNATURE_SIZE = 4;
// Digital Tracker writes four bytes (00 40 00 00) after the signature, before the patterns.
constexpr int DIGITAL_TRACKER_EXTRA = 4;
constexpr int MOD_ROWS = 64;
constexpr int CELL_SIZE = 4;
// 15-sample files: the header before the patterns, and what detection forgives (see detect_m15).
constexpr int M15_HEADER_SIZE = TITLE_SIZE + 15 * SAMPLE_HEADER_SIZE + 2 + ORDER_COUNT;
// Cells naming a sample above 15: libxmp forgives 22 damaged cells (musanx.mod has them).
constexpr int M15_DAMAGED_CELLS = 22;
// The file may be cut to 93% of its size (libxmp: u2.mod lacks 7%).
constexpr int M15_LEAST_PERCENT = 93;
// Bytes after the sample data, as a ripper or a transfer may leave.
constexpr long long M15_TRAILING_BYTES = 1024;
// Within a sample header.
constexpr int SH_NAME_SIZE = 22;   // the name comes first
constexpr int SH_LENGTH = 22;      // words
constexpr int SH_FINETUNE = 24;    // low four bits
constexpr int SH_VOLUME = 25;      // 0..64
constexpr int SH_LOOP_START = 26;  // words
constexpr int SH_LOOP_LENGTH = 28; // words
// Amiga period to the note value that the player stores: 3579546 / 428 = 8363 is middle C.
constexpr long AMIGA_CLOCK = 3579546;

// A stored length of one word marks an empty sample or an absent loop.
int words_to_bytes(int words) {
    return words == 1 ? 0 : 2 * words;
}

int header_size(int no_inst) {
    return TITLE_SIZE + no_inst * SAMPLE_HEADER_SIZE + 2 + ORDER_COUNT + (no_inst == 31 ? SIGNATURE_SIZE : 0);
}

void read_sample_header(const unsigned char *h, ModLayout layout, SAMPLE_INFO &si) {
    si.length = words_to_bytes(be16(h + SH_LENGTH));
    si.c2spd = layout == ModLayout::HIS_MASTERS_NOISE ? hmn_c2spd(h[SH_FINETUNE])
                                                      : mod_finetune[h[SH_FINETUNE] & 0x0F];
    si.volume = h[SH_VOLUME];
    si.repoff = 2 * be16(h + SH_LOOP_START);
    si.replen = words_to_bytes(be16(h + SH_LOOP_LENGTH));
    si.transpose = 0;
}

void decode_cell(unsigned long w, int no_sample, NOTE_INFO &cell) {
    const int sample_no = static_cast<int>(((w >> 24) & 0xF0) | ((w >> 12) & 0x0F));
    const long period = static_cast<long>((w >> 16) & 0xFFF);
    // A sample the module does not have (a 15-sample file can name up to 31) plays nothing new.
    cell.sample_no = sample_no <= no_sample ? sample_no : 0;
    cell.note = period ? static_cast<int>(AMIGA_CLOCK / period) : 0;
    cell.volume = 0;
    cell.command = static_cast<int>((w >> 8) & 0x0F);
    cell.extra = static_cast<int>(w & 0xFF);
}

// Reads `width` channels of a pattern of no_chn channels into its channels from `first` on; a file
// that ends early leaves the remaining cells empty.
void read_pattern(ModuleReader &in, int no_chn, int first, int width, int no_sample, PATTERN_INFO &p,
                  unsigned char *buffer) {
    in.read(buffer, static_cast<long>(MOD_ROWS) * width * CELL_SIZE);
    for (int row = 0; row < MOD_ROWS; ++row) {
        for (int c = 0; c < width; ++c) {
            decode_cell(be32(buffer + (row * width + c) * CELL_SIZE), no_sample,
                        p.ni[row * no_chn + first + c]);
        }
    }
}

// The patterns as stored: one after another, or (Startrekker 8 channels) in two halves each.
void read_patterns(ModuleReader &in, ModLayout layout, int stored, TRMOD &j) {
    std::array<unsigned char, MOD_ROWS * TRMOD_MAX_CHANNELS * CELL_SIZE> cells;
    if (layout != ModLayout::STARTREKKER_8) {
        for (int p = 0; p < j.no_pat; ++p)
            read_pattern(in, j.no_chn, 0, j.no_chn, j.no_sample, j.pi[p], cells.data());
        return;
    }
    const int half = j.no_chn / 2;
    for (int h = 0; h < stored; ++h) {
        read_pattern(in, j.no_chn, (h % 2) * half, half, j.no_sample, j.pi[h / 2], cells.data());
    }
}

// Sets the Allegro sample's loop from the header, kept inside the sample data.
void set_loop(const SAMPLE_INFO &info, int &loop, SAMPLE &spl) {
    const long length = info.length;
    if (info.replen > 0 && info.repoff < length) {
        loop = 1;
        spl.loop_start = info.repoff;
        spl.loop_end = std::min<long>(info.repoff + info.replen, length);
    } else {
        loop = 0;
        spl.loop_start = 0;
        spl.loop_end = length;
    }
}

// Reads one sample's signed bytes into Allegro's unsigned form; missing bytes become silence.
bool read_sample(ModuleReader &in, SAMPLE_INFO &info, SAMPLE &spl) {
    set_sample_fields(spl);
    spl.len = info.length;
    spl.data = trmod_calloc(info.length ? info.length : 1);
    if (!spl.data && info.length) return false;
    set_loop(info, info.loop, spl);
    if (!spl.data) return true;
    auto *data = static_cast<unsigned char *>(spl.data);
    in.read(data, info.length);
    for (int n = 0; n < info.length; ++n) data[n] ^= 0x80;
    return true;
}

// The bytes of sample data that the first `count` sample headers announce.
long long sample_bytes(const unsigned char *header, int count) {
    long long bytes = 0;
    for (int n = 0; n < count; ++n)
        bytes += words_to_bytes(be16(header + TITLE_SIZE + n * SAMPLE_HEADER_SIZE + SH_LENGTH));
    return bytes;
}

// What a 600-byte header says of a 15-sample file, and whether it is plausible: finetune 0 and a
// volume of at most 64 in every sample, a song of 1 to 128 positions, order entries below 128.
struct M15Layout {
    bool plausible = false;
    int patterns = 0;
    long long sample_bytes = 0;
};

M15Layout read_m15_layout(const unsigned char *header) {
    M15Layout layout;
    for (int n = 0; n < 15; ++n) {
        const unsigned char *h = header + TITLE_SIZE + n * SAMPLE_HEADER_SIZE;
        if (h[SH_FINETUNE] != 0 || h[SH_VOLUME] > 64) return layout;
    }
    layout.sample_bytes = sample_bytes(header, 15);
    const unsigned char *song = header + TITLE_SIZE + 15 * SAMPLE_HEADER_SIZE;
    if (song[0] == 0 || song[0] > ORDER_COUNT) return layout;
    int orders[ORDER_COUNT];
    for (int n = 0; n < ORDER_COUNT; ++n) {
        if (song[2 + n] >= ORDER_COUNT) return layout;
        orders[n] = song[2 + n];
    }
    layout.patterns = get_mod_no_pat(orders, ORDER_COUNT);
    layout.plausible = true;
    return layout;
}

// True when a file of `size` bytes holds exactly the patterns and samples that its header, read as
// that of a 4-channel 31-sample module, announces: a 31-sample file whose signature no table holds.
bool fits_four_channel_m31(const unsigned char *header, long long size) {
    int orders[ORDER_COUNT];
    const unsigned char *song = header + TITLE_SIZE + 31 * SAMPLE_HEADER_SIZE;
    for (int n = 0; n < ORDER_COUNT; ++n) orders[n] = song[2 + n];
    const long long patterns = get_mod_no_pat(orders, ORDER_COUNT);
    return size ==
           SIGNATURE_OFFSET + SIGNATURE_SIZE + patterns * MOD_ROWS * 4 * CELL_SIZE + sample_bytes(header, 31);
}

} // namespace

TRMOD *load_m(const char *filename, int no_inst) {
    if (no_inst != 15 && no_inst != 31) {
        trmod_set_error("MOD must be 15 or 31 instruments");
        return nullptr;
    }
    LoadFailure l(filename);
    if (!l.start()) return nullptr;
    TRMOD &j = *l.j;
    j.si = allocate<SAMPLE_INFO>(no_inst);
    if (!j.si) return l.fail("Unable to allocate enough memory for SAMPLE_INFO structure");
    j.s = allocate<SAMPLE>(no_inst);
    if (!j.s) return l.fail("Unable to allocate enough memory for SAMPLE structure");
    j.no_sample = no_inst;
    j.flag = TRMOD_FLAG_MOD;
    j.global_volume = 64;
    j.tempo = 6;
    j.bpm = 125;
    // Amiga channel order: left, right, right, left.
    for (int c = 0; c < TRMOD_MAX_CHANNELS; ++c) j.panning[c] = (c % 4 == 1 || c % 4 == 2) ? 255 : 0;

    ModuleReader in(filename);
    if (!in.is_open()) return l.unable_to_open();

    // A file too short for its header reads as zeros there.
    std::array<unsigned char, SIGNATURE_OFFSET + SIGNATURE_SIZE> header{};
    in.read(header.data(), header_size(no_inst));
    const unsigned char *song = header.data() + TITLE_SIZE + no_inst * SAMPLE_HEADER_SIZE;
    // A 15-sample file has no signature: it reads as zeros, an unknown one, of 4 channels.
    const ModSignature &signature = find_mod_signature(song + 2 + ORDER_COUNT);
    std::memcpy(j.name, header.data(), TITLE_SIZE);
    for (int n = 0; n < no_inst; ++n) {
        const unsigned char *sample_header = header.data() + TITLE_SIZE + n * SAMPLE_HEADER_SIZE;
        read_sample_header(sample_header, signature.layout, j.si[n]);
        report_name(TRMOD_SAMPLE_NAME, n + 1, sample_header, SH_NAME_SIZE);
    }
    // The order table holds 128 positions; a longer song length would play positions it lacks.
    j.no_trk = std::min<int>(song[0], ORDER_COUNT);
    j.restart_pos = song[1];
    for (int n = 0; n < ORDER_COUNT; ++n) j.pat_table[n] = song[2 + n];
    // Patterns stored in the file; Startrekker's 8-channel halves count twice in the orders.
    int stored = get_mod_no_pat(j.pat_table, ORDER_COUNT);
    if (signature.layout == ModLayout::STARTREKKER_8) {
        for (int &order : j.pat_table) order /= 2;
        // As libopenmpt reads them: one half more than the highest order names.
        ++stored;
        j.no_pat = (stored + 1) / 2;
    } else {
        j.no_pat = stored;
    }
    j.no_chn = no_inst == 31 ? signature.channels : 4;

    j.pi = allocate<PATTERN_INFO>(j.no_pat);
    if (!j.pi) return l.fail("Unable to allocate enough memory for PATTERN_INFO");
    for (int p = 0; p < j.no_pat; ++p) {
        j.pi[p].ni = allocate<NOTE_INFO>(MOD_ROWS * j.no_chn);
        if (!j.pi[p].ni) return l.fail("Unable to allocate enough memory for NOTE_INFO");
        j.pi[p].no_pos = MOD_ROWS;
    }
    if (signature.layout == ModLayout::DIGITAL_TRACKER) in.skip(DIGITAL_TRACKER_EXTRA);
    read_patterns(in, signature.layout, stored, j);

    for (int n = 0; n < no_inst; ++n) {
        if (!read_sample(in, j.si[n], j.s[n]))
            return l.fail("Unable to allocate enough memory for SAMPLE DATA");
    }
    if (j.restart_pos > j.no_trk) j.restart_pos = 0;
    return l.done();
}

int detect_m31(const char *filename) {
    ModuleReader in(filename);
    if (!in.is_open()) return -1;
    unsigned char signature[SIGNATURE_SIZE];
    in.skip(SIGNATURE_OFFSET);
    const bool complete = in.read(signature, SIGNATURE_SIZE) == SIGNATURE_SIZE;
    return complete && is_known_mod_signature(find_mod_signature(signature)) ? 1 : -1;
}

int detect_m15(const char *filename) {
    ModuleReader in(filename);
    if (!in.is_open()) return 0;
    // A 15-sample file has no signature: its layout must be plausible instead, or a 31-sample file
    // with a signature of no table (or a file of another kind) would read as one.
    std::array<unsigned char, SIGNATURE_OFFSET + SIGNATURE_SIZE> header{};
    if (in.read(header.data(), header.size()) < M15_HEADER_SIZE) return 0;
    const M15Layout layout = read_m15_layout(header.data());
    if (!layout.plausible) return 0;
    // Every pattern whole, naming samples 1 to 15 only (a few damaged cells aside).
    in.seek(M15_HEADER_SIZE);
    int foreign_samples = 0;
    std::array<unsigned char, MOD_ROWS * 4 * CELL_SIZE> cells;
    for (int p = 0; p < layout.patterns; ++p) {
        if (in.read(cells.data(), cells.size()) < static_cast<long>(cells.size())) return 0;
        for (std::size_t c = 0; c < cells.size(); c += CELL_SIZE) foreign_samples += (cells[c] & 0xF0) != 0;
    }
    if (foreign_samples > M15_DAMAGED_CELLS) return 0;
    // The sample data: a little of it may be missing, and little may follow it.
    const long long expected = in.tell() + layout.sample_bytes;
    const long long shortest = std::max(in.tell(), expected * M15_LEAST_PERCENT / 100);
    const long long longest = expected + M15_TRAILING_BYTES;
    in.seek(shortest - 1);
    const long long size =
        shortest - 1 + static_cast<long long>(in.read_up_to(longest + 2 - shortest).size());
    if (size < shortest || size > longest) return 0;
    return fits_four_channel_m31(header.data(), size) ? 0 : 1;
}

int get_m_info(const char *filename, int no_inst, TRMOD_INFO *info) {
    if (no_inst == 15) {
        info->type = 1;
        std::strcpy(info->type_name, "MOD (15 Samples)");
    } else if (no_inst == 31) {
        info->type = 2;
        std::strcpy(info->type_name, "MOD (31 Samples)");
    } else {
        trmod_set_error("MOD must have 15 or 31 samples");
        return -1;
    }
    return read_module_title(filename, 0, info->name, TITLE_SIZE);
}
