// The data files of the self-checking IT cases, which scripts/it_reference_list writes from
// openmpt123's renders: the list of cases, each split or centred, and openmpt123's level curves.
#ifndef TRMOD_TESTS_IT_SELF_CHECK_CASES_H
#define TRMOD_TESTS_IT_SELF_CHECK_CASES_H

#include <map>
#include <string>
#include <vector>

struct ListedCase {
    std::string name;
    // Split: the left and the right come from different module channels, so that only a player that
    // plays the case right makes them cancel. Centred: they cancel in any player that keeps the
    // channels in the middle.
    bool split;
};

// The rows "NAME split" or "NAME centred" of the list, without its comments; throws
// std::runtime_error when the file cannot be read or a row is neither.
std::vector<ListedCase> listed_cases(const std::string &path);

struct ReferenceLevels {
    // openmpt123 renders the case differently each time (its instruments' random variations), so
    // that no one curve is the reference; then nothing else is set.
    bool random;
    long frames;            // openmpt123's render length at 44100 Hz
    std::vector<int> curve; // as level_curve() measures it
};

// The rows "NAME FRAMES LEVEL..." or "NAME random" of the level file by name, without its comments;
// throws std::runtime_error when the file cannot be read or a row is neither.
std::map<std::string, ReferenceLevels> reference_levels(const std::string &path);

#endif
