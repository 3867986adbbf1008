// Protracker-family MOD files: 31 samples with a signature, or the old 15-sample form.
#include "load_mod.h"

#include "byte_order.h"
#include "error.h"
#include "load_failure.h"
#include "module_names.h"
#include "module_reader.h"
#include "module_record.h"
#include "module_title.h"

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
constexpr int MOD_ROWS = 64;
constexpr int CELL_SIZE = 4;
// Within a sample header.
constexpr int SH_NAME_SIZE = 22;   // the name comes first
constexpr int SH_LENGTH = 22;      // words
constexpr int SH_FINETUNE = 24;    // low four bits
constexpr int SH_VOLUME = 25;      // 0..64
constexpr int SH_LOOP_START = 26;  // words
constexpr int SH_LOOP_LENGTH = 28; // words
// Amiga period to the note value that the player stores: 3579546 / 428 = 8363 is middle C.
constexpr long AMIGA_CLOCK = 3579546;

struct ModType {
    char id[5];
    signed char no_channel;
};

constexpr std::array<ModType, 72> make_modtypes() {
    std::array<ModType, 72> t{};
    int row = 0;
    t[row++] = {"M.K.", 4};
    t[row++] = {"M!K!", 4};
    t[row++] = {"FLT4", 4};
    for (int n = 1; n <= 9; ++n)
        t[row++] = {{static_cast<char>('0' + n), 'C', 'H', 'N', 0}, static_cast<signed char>(n)};
    for (int n = 10; n <= 64; ++n) {
        t[row++] = {{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), 'C', 'H', 0},
                    static_cast<signed char>(n)};
    }
    t[row++] = {"CD81", 8};
    t[row++] = {"OKTA", 8};
    t[row++] = {"16CN", 16};
    t[row++] = {"32CN", 32};
    // Ends the table: never accepted as a signature, its count serves every unknown one.
    t[row++] = {"32FW", 4};
    return t;
}

constexpr std::array<ModType, 72> modtypes = make_modtypes();
constexpr int LAST_MODTYPE = static_cast<int>(modtypes.size()) - 1;
static_assert(modtypes[12].id[0] == '1' && modtypes[12].id[1] == '0' && modtypes[66].no_channel == 64,
              "the two-digit rows run from 10CH to 64CH");
static_assert(modtypes[LAST_MODTYPE].id[2] == 'F' && modtypes[LAST_MODTYPE - 1].no_channel == 32,
              "the table ends with 32CN and the 32FW marker");

// Row of the table whose signature the four bytes are, or the last row when none matches.
int find_modtype(const unsigned char *signature) {
    for (int row = 0; row < LAST_MODTYPE; ++row) {
        if (std::memcmp(modtypes[row].id, signature, SIGNATURE_SIZE) == 0) return row;
    }
    return LAST_MODTYPE;
}

// A stored length of one word marks an empty sample or an absent loop.
int words_to_bytes(int words) {
    return words == 1 ? 0 : 2 * words;
}

int header_size(int no_inst) {
    return TITLE_SIZE + no_inst * SAMPLE_HEADER_SIZE + 2 + ORDER_COUNT + (no_inst == 31 ? SIGNATURE_SIZE : 0);
}

void read_sample_header(const unsigned char *h, SAMPLE_INFO &si) {
    si.length = words_to_bytes(be16(h + SH_LENGTH));
    si.c2spd = mod_finetune[h[SH_FINETUNE] & 0x0F];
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

// Reads one pattern; a file that ends early leaves the remaining cells empty.
void read_pattern(ModuleReader &in, int no_chn, int no_sample, PATTERN_INFO &p, unsigned char *buffer) {
    const long bytes = static_cast<long>(MOD_ROWS) * no_chn * CELL_SIZE;
    in.read(buffer, bytes);
    for (int n = 0; n < MOD_ROWS * no_chn; ++n) decode_cell(be32(buffer + n * CELL_SIZE), no_sample, p.ni[n]);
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
    std::memcpy(j.name, header.data(), TITLE_SIZE);
    for (int n = 0; n < no_inst; ++n) {
        const unsigned char *sample_header = header.data() + TITLE_SIZE + n * SAMPLE_HEADER_SIZE;
        read_sample_header(sample_header, j.si[n]);
        report_name(TRMOD_SAMPLE_NAME, n + 1, sample_header, SH_NAME_SIZE);
    }
    const unsigned char *song = header.data() + TITLE_SIZE + no_inst * SAMPLE_HEADER_SIZE;
    // The order table holds 128 positions; a longer song length would play positions it lacks.
    j.no_trk = std::min<int>(song[0], ORDER_COUNT);
    j.restart_pos = song[1];
    for (int n = 0; n < ORDER_COUNT; ++n) j.pat_table[n] = song[2 + n];
    j.no_pat = get_mod_no_pat(j.pat_table, ORDER_COUNT);
    j.no_chn = no_inst == 31 ? modtypes[find_modtype(song + 2 + ORDER_COUNT)].no_channel : 4;

    j.pi = allocate<PATTERN_INFO>(j.no_pat);
    if (!j.pi) return l.fail("Unable to allocate enough memory for PATTERN_INFO");
    for (int p = 0; p < j.no_pat; ++p) {
        j.pi[p].ni = allocate<NOTE_INFO>(MOD_ROWS * j.no_chn);
        if (!j.pi[p].ni) return l.fail("Unable to allocate enough memory for NOTE_INFO");
        j.pi[p].no_pos = MOD_ROWS;
    }

    std::array<unsigned char, MOD_ROWS * TRMOD_MAX_CHANNELS * CELL_SIZE> cells;
    for (int p = 0; p < j.no_pat; ++p) read_pattern(in, j.no_chn, j.no_sample, j.pi[p], cells.data());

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
    return complete && find_modtype(signature) != LAST_MODTYPE ? 1 : -1;
}

int detect_m15(const char *filename) {
    ModuleReader in(filename);
    if (!in.is_open()) return 0;
    // No signature: every header must hold finetune 0 and a volume of at most 64. A file that ends
    // before a finetune byte fails; one that ends right after the last of them still passes.
    in.skip(TITLE_SIZE);
    for (int n = 0; n < 15; ++n) {
        in.skip(SH_FINETUNE);
        const int finetune = in.byte();
        const bool missing = in.past_end();
        const int volume = in.byte();
        in.skip(SAMPLE_HEADER_SIZE - SH_VOLUME - 1);
        if (missing || finetune != 0 || volume > 64) return 0;
    }
    return 1;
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
