#include "datafile_writer.h"

namespace {

void put32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Four characters, one at a time: a range insert from a short string trips GCC 12's
// stringop-overflow check in optimised builds.
void put_id(std::vector<std::uint8_t> &out, const std::string &id) {
    for (std::size_t n = 0; n < 4; ++n) out.push_back(static_cast<std::uint8_t>(id.at(n)));
}

} // namespace

std::vector<std::uint8_t> datafile_bytes(const std::vector<DatafileObject> &objects) {
    std::vector<std::uint8_t> out;
    put_id(out, "slh."); // not packed
    put_id(out, "ALL.");
    put32(out, static_cast<std::uint32_t>(objects.size()));
    for (const DatafileObject &o : objects) {
        put_id(out, "prop");
        put_id(out, "NAME");
        put32(out, static_cast<std::uint32_t>(o.name.size()));
        out.insert(out.end(), o.name.begin(), o.name.end());
        put_id(out, o.type);
        put32(out, static_cast<std::uint32_t>(o.data.size())); // stored size
        put32(out, static_cast<std::uint32_t>(o.data.size())); // positive: not compressed
        out.insert(out.end(), o.data.begin(), o.data.end());
    }
    return out;
}
