/*
 * Parses the two self-check data files. rows() drops empty lines and lines starting with '#', then
 * splits the rest on whitespace. listed_cases and reference_levels each check every row's shape
 * and go through bad_row, which throws std::runtime_error, on any row that fits neither form.
 */
#include "it_self_check_cases.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The lines of a data file that are not comments, split into words.
std::vector<std::vector<std::string>> rows(const std::string &path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::vector<std::string>> result;
    for (std::string line; std::getline(in, line);) {
        // Only a '#' in the first column marks a comment; a line of spaces alone gives an empty
        // row, which both parsers reject.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;) row.push_back(word);
        result.push_back(row);
    }
    return result;
}

[[noreturn]] void bad_row(const std::string &path, const std::vector<std::string> &row) {
    throw std::runtime_error(path + ": a row unlike the others: " + (row.empty() ? "" : row[0]));
}

// A whole number of a row, as a word of the file has it.
long number(const std::string &path, const std::vector<std::string> &row, const std::string &word) {
    char *end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    // strtol must consume the whole word, so "12x" stops at 'x' and throws; a leading sign is
    // accepted.
    if (word.empty() || *end != '\0') bad_row(path, row);
    return n;
}

} // namespace

std::vector<ListedCase> listed_cases(const std::string &path) {
    std::vector<ListedCase> cases;
    for (const std::vector<std::string> &row : rows(path)) {
        if (row.size() != 2 || (row[1] != "split" && row[1] != "centred")) bad_row(path, row);
        cases.push_back({row[0], row[1] == "split"});
    }
    return cases;
}

std::map<std::string, ReferenceLevels> reference_levels(const std::string &path) {
    std::map<std::string, ReferenceLevels> levels;
    for (const std::vector<std::string> &row : rows(path)) {
        if (row.size() < 2 || (row[1] == "random" && row.size() != 2)) bad_row(path, row);
        // A repeated name reuses the same entry: frames is overwritten and the later row's levels
        // are appended to the earlier curve.
        ReferenceLevels &r = levels[row[0]];
        r.random = row[1] == "random";
        if (r.random) continue;
        // row[1] is the frame count: "a.it 88200 -30 -28" gives frames 88200 and curve {-30, -28}.
        r.frames = number(path, row, row[1]);
        for (std::size_t i = 2; i < row.size(); ++i)
            r.curve.push_back(static_cast<int>(number(path, row, row[i])));
    }
    return levels;
}
