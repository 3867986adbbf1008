#include "it_compressed.h"

#include <algorithm>

namespace {

// Values per block: each block starts its width and its sums afresh.
constexpr unsigned long BLOCK_FRAMES_8 = 0x8000;
constexpr unsigned long BLOCK_FRAMES_16 = 0x4000;

// The bits of one block, lowest bit of each byte first.
class BitStream {
  public:
    explicit BitStream(const std::vector<unsigned char> &bytes) : bytes_(bytes) {}
    bool has(int count) const { return bit_ + count <= bytes_.size() * 8; }
    std::uint32_t take(int count) {
        std::uint32_t v = 0;
        for (int k = 0; k < count; ++k, ++bit_) v |= ((bytes_[bit_ >> 3] >> (bit_ & 7)) & 1u) << k;
        return v;
    }

  private:
    const std::vector<unsigned char> &bytes_;
    unsigned long long bit_ = 0;
};

// The widths of one sample size: the full width (one above the sample's, its top bit a width change),
// the bits that give a new narrow width, and the half-width of the markers that change a middle width.
struct Widths {
    int full, change_bits, marker_span;
    std::uint32_t mask;
};

constexpr Widths WIDTHS_8 = {9, 3, 4, 0xFF};
constexpr Widths WIDTHS_16 = {17, 4, 8, 0xFFFF};

enum class Step { VALUE, CHANGED, DAMAGED, ENDED };

// Reads one code at the current width: a value (sign-extended) or a change of width.
Step next_code(BitStream &bits, const Widths &w, int &width, std::int32_t &value) {
    if (!bits.has(width)) return Step::ENDED;
    std::uint32_t v = bits.take(width);
    if (width < 7) {
        if (v == 1u << (width - 1)) {
            if (!bits.has(w.change_bits)) return Step::ENDED;
            const int next = static_cast<int>(bits.take(w.change_bits)) + 1;
            width = next < width ? next : next + 1;
            return Step::CHANGED;
        }
    } else if (width < w.full) {
        const std::uint32_t border = (w.mask >> (w.full - width)) - w.marker_span;
        if (v > border && v <= border + 2 * w.marker_span) {
            const int next = static_cast<int>(v - border);
            width = next < width ? next : next + 1;
            return Step::CHANGED;
        }
    } else if (width == w.full) {
        if (v & (1u << (w.full - 1))) {
            width = static_cast<int>((v + 1) & 0xFF);
            return width >= 1 && width <= w.full ? Step::CHANGED : Step::DAMAGED;
        }
    } else {
        return Step::DAMAGED;
    }
    const int sample_bits = w.full - 1;
    const int shift = 32 - std::min(width, sample_bits);
    value = static_cast<std::int32_t>(v << shift) >> shift;
    return Step::VALUE;
}

} // namespace

unsigned long read_it_compressed(ModuleReader &in, bool sixteen_bit, bool twice, unsigned long frames,
                                 std::vector<std::int16_t> &out) {
    const Widths &w = sixteen_bit ? WIDTHS_16 : WIDTHS_8;
    const unsigned long block_frames = sixteen_bit ? BLOCK_FRAMES_16 : BLOCK_FRAMES_8;
    unsigned long done = 0;
    while (done < frames) {
        const unsigned size = in.le16();
        if (in.past_end()) break;
        const std::vector<unsigned char> bytes = in.read_up_to(size);
        BitStream bits(bytes);
        const unsigned long count = std::min(block_frames, frames - done);
        int width = w.full;
        std::int32_t first = 0, second = 0; // the running sums, kept at the sample's width
        unsigned long k = 0;
        Step step = Step::VALUE;
        while (k < count) {
            std::int32_t value = 0;
            step = next_code(bits, w, width, value);
            if (step == Step::CHANGED) continue;
            if (step != Step::VALUE) break;
            first += value;
            second += first;
            const std::int32_t sample = twice ? second : first;
            out.push_back(sixteen_bit ? static_cast<std::int16_t>(sample)
                                      : static_cast<std::int16_t>(static_cast<std::int8_t>(sample)));
            ++k;
            first = sixteen_bit ? static_cast<std::int16_t>(first) : static_cast<std::int8_t>(first);
            second = sixteen_bit ? static_cast<std::int16_t>(second) : static_cast<std::int8_t>(second);
        }
        if (step == Step::DAMAGED) {
            out.insert(out.end(), count - k, 0);
            k = count;
        }
        done += k;
        if (k < count) break;
    }
    return done;
}
