// Writes a small uncompressed Allegro datafile of named binary objects, for tests.
#ifndef TRMOD_TESTS_DATAFILE_WRITER_H
#define TRMOD_TESTS_DATAFILE_WRITER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// type is four characters, e.g. "DATA"; each object carries a NAME property.
struct DatafileObject {
    std::string name;
    std::string type;
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> datafile_bytes(const std::vector<DatafileObject> &objects);

#endif
