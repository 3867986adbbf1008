// The self-checking IT cases: each plays a case on the left and a recording of Impulse Tracker
// playing it on the right, so a correct render's channels cancel. The list holds the cases whose
// openmpt123 render cancels (scripts/it_reference_list writes it); ours must cancel on nearly all.
// Most of them, though, play in the middle and cancel in any player that keeps them there: those
// must follow openmpt123's level over time instead, unless openmpt123's own render of the case
// differs from one run to the next.
#include "channel_cancellation.h"
#include "it_self_check_cases.h"
#include "level_curve.h"
#include "rendered_song.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The render's length in both players: long enough for every case, short enough for a song that
// never ends.
constexpr double MAX_SECONDS = 60;
constexpr double RATE = 44100;

const std::string LIST = std::string(TRMOD_TEST_DATA_DIR) + "/it_self_checking.txt";
const std::string LEVELS = std::string(TRMOD_TEST_DATA_DIR) + "/it_openmpt_levels.txt";

std::string case_path(const std::string &name) {
    return std::string(ROCKFALL_MODULES_DIR) + "/it/" + name;
}

std::string describe(const std::string &name, const SongCancellation &c) {
    char text[160];
    if (!c.error.empty()) {
        std::snprintf(text, sizeof text, "  %s: not loaded: %s\n", name.c_str(), c.error.c_str());
    } else {
        std::snprintf(text, sizeof text, "  %s: residual %.4f of level %.1f, %.2f seconds, ended: %s\n",
                      name.c_str(), c.measure.residual, c.measure.level, c.seconds,
                      c.ended ? "song-end" : "limit");
    }
    return text;
}

// How many cases of a kind follow openmpt123's level, and the figures of those that do not.
struct Following {
    std::size_t cases = 0, following = 0;
    std::string failing, random;
};

std::string describe(const std::string &name, const LevelAgreement &a, double ours, double theirs) {
    char text[200];
    if (a.both_constant) {
        std::snprintf(text, sizeof text, "  %s: constant levels %.1f dB against %.1f dB", name.c_str(),
                      a.ours_level, a.theirs_level);
    } else {
        std::snprintf(text, sizeof text, "  %s: level correlation %.3f, spread %.1f dB against %.1f dB",
                      name.c_str(), a.correlation, a.ours_spread, a.theirs_spread);
    }
    char lengths[80];
    std::snprintf(lengths, sizeof lengths, ", %.2f s against %.2f s\n", ours, theirs);
    return std::string(text) + lengths;
}

void print(const char *kind, const Following &f) {
    std::printf("[ IT self-check ] %s: %zu of %zu follow openmpt123's level (correlation >= %.2f, or both "
                "constant within %.0f dB; length within 10 %% or 1 s)\n%s",
                kind, f.following, f.cases, FOLLOWING_CORRELATION, LEVEL_TOLERANCE_DB, f.failing.c_str());
    if (!f.random.empty()) std::printf("  left out, random in openmpt123:%s\n", f.random.c_str());
    std::fflush(stdout);
}

TEST(ItSelfCheck, CancelsWhereOpenmptDoes) {
    const std::vector<ListedCase> cases = listed_cases(LIST);
    ASSERT_FALSE(cases.empty()) << "no cases listed in " << LIST;
    std::size_t cancelling = 0, split = 0, split_cancelling = 0;
    std::string failing;
    for (const ListedCase &listed : cases) {
        const SongCancellation c = song_cancellation(case_path(listed.name), MAX_SECONDS);
        const bool cancels = c.error.empty() && c.measure.cancels();
        cancelling += cancels;
        split += listed.split;
        split_cancelling += listed.split && cancels;
        if (!cancels) failing += describe(listed.name, c);
    }
    std::printf("[ IT self-check ] %zu of %zu listed cases cancel (residual < %.2f); of the %zu split ones "
                "(left against right), %zu cancel\n",
                cancelling, cases.size(), CANCELLING_RESIDUAL, split, split_cancelling);
    std::fflush(stdout);
    EXPECT_GE(10 * cancelling, 9 * cases.size()) << "at least 90 % must cancel; these do not:\n" << failing;
    // The split cases are the ones that only a right render cancels: they must hold the bar alone too.
    EXPECT_GE(10 * split_cancelling, 9 * split) << "at least 90 % of the split cases must cancel:\n"
                                                << failing;
}

TEST(ItSelfCheck, CentredCasesFollowOpenmptsLevel) {
    const std::vector<ListedCase> cases = listed_cases(LIST);
    const std::map<std::string, ReferenceLevels> reference = reference_levels(LEVELS);
    ASSERT_FALSE(cases.empty()) << "no cases listed in " << LIST;
    Following centred, split;
    for (const ListedCase &listed : cases) {
        const auto theirs = reference.find(listed.name);
        ASSERT_NE(theirs, reference.end()) << listed.name << " has no level curve in " << LEVELS;
        Following &kind = listed.split ? split : centred;
        if (theirs->second.random) {
            kind.random += " " + listed.name;
            continue;
        }
        ++kind.cases;
        const RenderedSong song = render_song(case_path(listed.name), MAX_SECONDS);
        if (!song.error.empty()) {
            kind.failing += "  " + listed.name + ": not loaded: " + song.error + "\n";
            continue;
        }
        const LevelAgreement a = level_agreement(level_curve(song.audio), theirs->second.curve);
        const double seconds = theirs->second.frames / RATE;
        // openmpt123 stops where a song starts over; ours plays a looping song on, as the tracker
        // does, to the limit. Then the curves have been compared over openmpt123's whole length.
        const bool loops_on = !song.length.ended && song.length.seconds() > seconds;
        if (a.agrees() && (loops_on || lengths_agree(song.length.seconds(), seconds))) {
            ++kind.following;
        } else {
            kind.failing += describe(listed.name, a, song.length.seconds(), seconds);
        }
    }
    print("centred cases", centred);
    print("split cases, for information", split);
    ASSERT_GT(centred.cases, 0u) << "no centred cases listed in " << LIST;
    // A guard against losing ground rather than a finish line: what still parts the curves is mostly
    // not the tracker's rules but openmpt123's mixing (its volume ramps on cuts and changes, its louder
    // mixing volumes above 64, the ModPlug extensions it plays: S9F reverse, extended Z parameters) and
    // pattern loops whose behaviour changed between Impulse Tracker versions.
    EXPECT_GE(3 * centred.following, 2 * centred.cases)
        << "at least two thirds of the centred cases must follow openmpt123's level";
}

} // namespace
