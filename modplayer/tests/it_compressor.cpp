#include "it_compressor.h"

#include "byte_writer.h"

namespace {

class BitWriter {
  public:
    void put(std::uint32_t v, int count) {
        for (int k = 0; k < count; ++k, ++bit_) {
            if ((bit_ & 7) == 0) bytes.push_back(0);
            bytes.back() = static_cast<std::uint8_t>(bytes.back() | ((v >> k) & 1u) << (bit_ & 7));
        }
    }
    std::vector<std::uint8_t> bytes;

  private:
    unsigned long bit_ = 0;
};

struct Format {
    int full;        // 9 or 17
    int change_bits; // 3 or 4
    int marker_span; // 4 or 8
};

// Whether a value fits the width without looking like a change of width there.
bool fits(const Format &f, int width, int v) {
    if (width >= f.full) return true;
    const int half = 1 << (width - 1);
    // The lowest value's bits are the narrow widths' marker; the middle widths keep a band of markers
    // around the sign change.
    if (width < 7) return v > -half && v < half;
    return v >= -half + f.marker_span && v < half - f.marker_span;
}

void change_width(BitWriter &bits, const Format &f, int &width, int next) {
    const int code = next < width ? next : next - 1;
    if (width < 7) {
        bits.put(1u << (width - 1), width);
        bits.put(static_cast<std::uint32_t>(code - 1), f.change_bits);
    } else if (width < f.full) {
        const std::uint32_t border = (((1u << (f.full - 1)) - 1) >> (f.full - width)) - f.marker_span;
        bits.put(border + static_cast<std::uint32_t>(code), width);
    } else {
        bits.put((1u << (f.full - 1)) | static_cast<std::uint32_t>(next - 1), width);
    }
    width = next;
}

// The value wrapped to the sample's size, as a signed number.
int wrapped(int v, bool sixteen_bit) {
    return sixteen_bit ? static_cast<std::int16_t>(v) : static_cast<std::int8_t>(v);
}

} // namespace

std::vector<std::uint8_t> it_compress(const std::vector<int> &values, bool sixteen_bit, bool twice) {
    const Format f = sixteen_bit ? Format{17, 4, 8} : Format{9, 3, 4};
    const std::size_t block = sixteen_bit ? 0x4000 : 0x8000;
    std::vector<std::uint8_t> out;
    for (std::size_t start = 0; start < values.size(); start += block) {
        BitWriter bits;
        int width = f.full, previous = 0, previous_difference = 0;
        for (std::size_t k = start; k < values.size() && k < start + block; ++k) {
            const int difference = wrapped(values[k] - previous, sixteen_bit);
            const int v = twice ? wrapped(difference - previous_difference, sixteen_bit) : difference;
            previous = values[k];
            previous_difference = difference;
            int narrowest = 1;
            while (!fits(f, narrowest, v)) ++narrowest;
            if (narrowest != width) change_width(bits, f, width, narrowest);
            // At the full width the top bit is the marker's, so a value keeps the sample's bits only.
            const std::uint32_t mask = (1u << (width < f.full ? width : f.full - 1)) - 1;
            bits.put(static_cast<std::uint32_t>(v) & mask, width);
        }
        put16(out, static_cast<int>(bits.bytes.size()));
        out.insert(out.end(), bits.bytes.begin(), bits.bytes.end());
    }
    return out;
}
