// IT packed patterns: per cell a channel byte, a mask byte that the channel remembers when none is
// given, and the fields that the mask names; a field may also repeat the channel's last one.
#include "it_parts.h"

#include <algorithm>
#include <array>

namespace {

constexpr int P_HEADER_SIZE = 8; // packed length, rows, four unused bytes
constexpr int END_OF_ROW = 0;
constexpr int MASK_FOLLOWS = 0x80;
constexpr int CHANNEL_MASK = 0x3F;
// Mask bits: the field is read (the bit is the cell's own IT_CELL_...), or, four bits higher, the
// channel's last one is repeated.
constexpr int ALL_FIELDS = IT_CELL_NOTE | IT_CELL_INSTRUMENT | IT_CELL_VOLUME | IT_CELL_EFFECT;
constexpr int LAST_SHIFT = 4;

struct ChannelMemory {
    int mask = 0;
    ItCell last;
};

} // namespace

void read_it_pattern(ModuleReader &in, ItPattern &p) {
    const unsigned packed = in.le16();
    const int stored_rows = in.le16();
    in.skip(P_HEADER_SIZE - 4);
    // A pattern of no rows cannot be played; it is read as one empty row.
    p.rows = std::clamp(stored_rows, 1, IT_MAX_ROWS);
    p.cells.assign(static_cast<std::size_t>(p.rows) * IT_CHANNELS, ItCell{});
    const std::vector<unsigned char> bytes = in.read_up_to(packed);
    std::array<ChannelMemory, IT_CHANNELS> memory{};
    std::size_t k = 0;
    auto next = [&]() { return k < bytes.size() ? bytes[k++] : 0; };
    for (int row = 0; row < p.rows && k < bytes.size();) {
        const int channel_byte = next();
        if (channel_byte == END_OF_ROW) {
            ++row;
            continue;
        }
        const int channel = (channel_byte - 1) & CHANNEL_MASK;
        ItCell &cell = p.cells[static_cast<std::size_t>(row) * IT_CHANNELS + channel];
        ChannelMemory &m = memory[channel];
        if (channel_byte & MASK_FOLLOWS) m.mask = next();
        if (m.mask & IT_CELL_NOTE) m.last.note = static_cast<std::uint8_t>(next());
        if (m.mask & IT_CELL_INSTRUMENT) m.last.instrument = static_cast<std::uint8_t>(next());
        if (m.mask & IT_CELL_VOLUME) m.last.volume = static_cast<std::uint8_t>(next());
        if (m.mask & IT_CELL_EFFECT) {
            m.last.effect = static_cast<std::uint8_t>(next());
            m.last.param = static_cast<std::uint8_t>(next());
        }
        const int fields = (m.mask | m.mask >> LAST_SHIFT) & ALL_FIELDS;
        if (fields & IT_CELL_NOTE) cell.note = m.last.note;
        if (fields & IT_CELL_INSTRUMENT) cell.instrument = m.last.instrument;
        if (fields & IT_CELL_VOLUME) cell.volume = m.last.volume;
        if (fields & IT_CELL_EFFECT) {
            cell.effect = m.last.effect;
            cell.param = m.last.param;
        }
        cell.fields = static_cast<std::uint8_t>(cell.fields | fields);
    }
}
