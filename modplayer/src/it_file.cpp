// The IT header, the order list and the parapointers, and the reading of each part they point to.
#include "it_file.h"

#include "byte_order.h"
#include "it_parts.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int H_TITLE = 4;
constexpr int TITLE_SIZE = 26;
constexpr int H_ORDERS = 32;
constexpr int H_INSTRUMENTS = 34;
constexpr int H_SAMPLES = 36;
constexpr int H_PATTERNS = 38;
constexpr int H_CREATED_WITH = 40;
constexpr int H_COMPATIBLE_WITH = 42;
constexpr int H_FLAGS = 44;
constexpr int H_SPECIAL = 46;
constexpr int H_GLOBAL_VOLUME = 48;
constexpr int H_MIXING_VOLUME = 49;
constexpr int H_SPEED = 50;
constexpr int H_TEMPO = 51;
constexpr int H_SEPARATION = 52;
constexpr int H_CHANNEL_PAN = 64;
constexpr int H_CHANNEL_VOLUME = 128;
constexpr int HEADER_SIZE = 192; // the orders follow, then the parapointers
constexpr const char IT_ID[] = "IMPM";
constexpr int ID_SIZE = 4;
constexpr int PARAPOINTER_SIZE = 4;

void read_header(const unsigned char *h, ItModule &it) {
    it.title = it_text(h + H_TITLE, TITLE_SIZE);
    it.created_with = le16(h + H_CREATED_WITH);
    it.compatible_with = le16(h + H_COMPATIBLE_WITH);
    it.flags = le16(h + H_FLAGS);
    it.global_volume = h[H_GLOBAL_VOLUME];
    it.mixing_volume = h[H_MIXING_VOLUME];
    it.speed = h[H_SPEED];
    it.tempo = h[H_TEMPO];
    it.pan_separation = h[H_SEPARATION];
    std::copy(h + H_CHANNEL_PAN, h + H_CHANNEL_PAN + IT_CHANNELS, it.channel_pan.begin());
    std::copy(h + H_CHANNEL_VOLUME, h + H_CHANNEL_VOLUME + IT_CHANNELS, it.channel_volume.begin());
}

// The first `wanted` of `stored` parapointers at the reader's position (it moves past all of them); those
// the file does not hold are left out.
std::vector<std::uint32_t> parapointers(ModuleReader &in, int stored, int wanted) {
    const std::vector<unsigned char> bytes =
        in.read_up_to(static_cast<unsigned long long>(stored) * PARAPOINTER_SIZE);
    std::vector<std::uint32_t> out;
    for (std::size_t k = 0; k + PARAPOINTER_SIZE <= bytes.size() && out.size() < std::size_t(wanted);
         k += PARAPOINTER_SIZE)
        out.push_back(le32(bytes.data() + k));
    return out;
}

} // namespace

std::string it_text(const unsigned char *p, int size) {
    const unsigned char *end = std::find(p, p + size, 0);
    return std::string(reinterpret_cast<const char *>(p), static_cast<std::size_t>(end - p));
}

std::vector<int> ItModule::played_orders() const {
    std::vector<int> out;
    for (const std::uint8_t order : orders) {
        if (order != IT_ORDER_SKIP) out.push_back(order);
    }
    return out;
}

bool read_it_file(ModuleReader &in, ItModule &it, std::string &error) {
    unsigned char h[HEADER_SIZE];
    in.read(h, HEADER_SIZE);
    if (std::memcmp(h, IT_ID, ID_SIZE) != 0) {
        error = "IT file without its IMPM identification";
        return false;
    }
    if (in.past_end()) {
        error = "IT file whose header is cut short";
        return false;
    }
    read_header(h, it);
    const int stored_orders = le16(h + H_ORDERS);
    const int stored_instruments = le16(h + H_INSTRUMENTS);
    const int stored_samples = le16(h + H_SAMPLES);
    const int stored_patterns = le16(h + H_PATTERNS);

    // The whole stored list is passed over, for the parapointers follow it; entries past the first
    // IT_MAX_ORDERS are dropped.
    const std::vector<unsigned char> orders = in.read_up_to(stored_orders);
    for (std::size_t k = 0; k < orders.size() && k < std::size_t(IT_MAX_ORDERS); ++k) {
        if (orders[k] == IT_ORDER_END) break;
        it.orders.push_back(orders[k]);
    }
    const std::vector<std::uint32_t> instrument_at = parapointers(in, stored_instruments, IT_MAX_INSTRUMENTS);
    const std::vector<std::uint32_t> sample_at = parapointers(in, stored_samples, IT_MAX_SAMPLES);
    const std::vector<std::uint32_t> pattern_at = parapointers(in, stored_patterns, IT_MAX_PATTERNS);
    read_it_macros(in, le16(h + H_SPECIAL), it.macros);

    // A song in sample mode plays none of the instrument records it may carry: their names are not
    // reported, as the module counts no instruments.
    const bool instrument_mode = it.flags & IT_INSTRUMENT_MODE;
    it.instruments.resize(instrument_at.size());
    for (std::size_t k = 0; k < instrument_at.size(); ++k) {
        const int number = instrument_mode ? static_cast<int>(k) + 1 : 0;
        if (in.seek(instrument_at[k])) read_it_instrument(in, it.compatible_with, number, it.instruments[k]);
    }
    long long budget = IT_SAMPLE_BUDGET;
    it.samples.resize(sample_at.size());
    for (std::size_t k = 0; k < sample_at.size(); ++k) {
        if (in.seek(sample_at[k])) read_it_sample(in, static_cast<int>(k) + 1, it.samples[k], budget);
    }
    it.patterns.resize(pattern_at.size());
    for (std::size_t k = 0; k < pattern_at.size(); ++k) {
        // A parapointer of 0 stands for an empty pattern of 64 rows.
        ItPattern &p = it.patterns[k];
        if (pattern_at[k] == 0 || !in.seek(pattern_at[k])) {
            p.cells.assign(static_cast<std::size_t>(p.rows) * IT_CHANNELS, ItCell{});
            continue;
        }
        read_it_pattern(in, p);
    }
    if (!in.is_open()) {
        error = "IT file that could not be read again";
        return false;
    }
    return true;
}
