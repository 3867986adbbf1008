// trmplay with several files: rendered one by one into a folder, or played live in turn.
#include "mod_writer.h"
#include "tool_run.h"
#include "trmplay_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::uint8_t> NOT_A_MODULE(2000, 'x');

std::set<std::string> files_in(const std::string &dir) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

std::string arguments(const std::vector<std::string> &files) {
    std::string out;
    for (const std::string &file : files) out += " " + quoted(file);
    return out;
}

TEST(TrmplayPlaylist, RendersEachFileIntoTheFolderAndSkipsABrokenOne) {
    TempDir in;
    const std::string tone = in.write("tone.mod", tone_song());
    const std::string broken = in.write("broken.mod", NOT_A_MODULE);
    const std::string short_tone = in.write("short.mod", short_tone_song());
    TempDir work;
    // The folder is created when it is missing.
    const std::string out = work.path() + "/out/";
    const ToolRun r = trmplay("--render " + quoted(out) + arguments({tone, broken, short_tone}));
    EXPECT_EQ(r.status, 1) << "the broken file counts";
    EXPECT_EQ(r.err, "trmplay: " + broken + ": Unsupported MOD type or unable to open file\n");
    EXPECT_EQ(r.out, "rendered: 7.68 seconds, ended: song-end, to: " + out + "1-tone.mod.wav\n" +
                         "rendered: 0.96 seconds, ended: song-end, to: " + out + "3-short.mod.wav\n");
    EXPECT_EQ(files_in(out), (std::set<std::string>{"1-tone.mod.wav", "3-short.mod.wav"}));
    // 384 and 48 ticks of 23863 timer units at 44100 frames a second
    EXPECT_EQ(wav_frames(slurp(out + "1-tone.mod.wav")).size() / 2, 384ull * 23863 * 44100 / 1193181);
    EXPECT_EQ(wav_frames(slurp(out + "3-short.mod.wav")).size() / 2, 48ull * 23863 * 44100 / 1193181);

    const ToolRun sound = trmplay("--render " + quoted(out) + arguments({tone, short_tone}));
    EXPECT_EQ(sound.status, 0) << sound.err;
}

TEST(TrmplayPlaylist, EquallyNamedFilesGetOutputsOfTheirOwnInTheListsOrder) {
    TempDir first, second, out;
    const std::string a = first.write("song.mod", short_tone_song());
    const std::string b = second.write("song.mod", tone_song());
    // Ten files: two of one name from two folders, then the first listed eight times more.
    std::vector<std::string> files = {a, b};
    files.resize(10, a);
    const ToolRun r = trmplay("--render " + quoted(out.path()) + arguments(files));
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> expected;
    for (const char *place : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"})
        expected.insert(std::string(place) + "-song.mod.wav");
    EXPECT_EQ(files_in(out.path()), expected);
    EXPECT_EQ(wav_frames(slurp(out.path() + "/02-song.mod.wav")).size() / 2, 384ull * 23863 * 44100 / 1193181)
        << "the second file's tone, not the first's";
}

TEST(TrmplayPlaylist, AnOutputNeverOverwritesAFileOfTheList) {
    TempDir in, out;
    const std::string a = in.write("a.mod", short_tone_song());
    // A module stored where the first file's output would go.
    const std::vector<std::uint8_t> tone = tone_song();
    const std::string in_the_way = out.write("1-a.mod.wav", tone);
    const ToolRun r = trmplay("--render " + quoted(out.path()) + arguments({a, in_the_way}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trmplay: " + a + ": its output " + in_the_way + " is one of the files to render\n");
    EXPECT_EQ(slurp(in_the_way), std::string(tone.begin(), tone.end())) << "left as it was";
    EXPECT_EQ(files_in(out.path()), (std::set<std::string>{"1-a.mod.wav", "2-1-a.mod.wav.wav"}));
}

// The files that live play went through, as "place/count" in the order it played them.
std::string played(const std::string &out) {
    static const std::regex header("file (\\d+/\\d+): ");
    std::string order;
    for (std::sregex_iterator m(out.begin(), out.end(), header), end; m != end; ++m)
        order += (*m)[1].str() + " ";
    return order;
}

// Keys typed ahead are read one a song, as each song starts: a song given a key is left at once.
TEST(TrmplayPlaylist, LivePlayMovesThroughTheListWithEnterAndBackspace) {
    TempDir in;
    const std::string tone = in.write("tone.mod", tone_song());
    const std::string short_tone = in.write("short.mod", short_tone_song());
    const std::string broken = in.write("broken.mod", NOT_A_MODULE);
    struct Case {
        const char *options;
        std::vector<std::string> files;
        std::string keys, played;
        int status;
    };
    const Case cases[] = {
        // No keys: each song to its end, the broken file reported and skipped.
        {"", {short_tone, broken, short_tone}, "", "1/3 3/3 ", 1},
        {"", {tone, short_tone}, "\n\x7f\nq", "1/2 2/2 1/2 2/2 ", 0},
        // Carriage return and Ctrl-H, as some terminals send Enter and Backspace.
        {"", {tone, short_tone}, "\r\bq", "1/2 2/2 1/2 ", 0},
        // Backspace on the first file plays it again; Enter on the last ends the list.
        {"", {tone, short_tone}, "\x7f\n\n", "1/2 1/2 2/2 ", 0},
        {"--loop ", {tone, short_tone}, "\n\nq", "1/2 2/2 1/2 ", 0},
        {"--loop ", {tone, short_tone}, "\x7fq", "1/2 2/2 ", 0},
        // A list with nothing to play ends even with --loop.
        {"--loop ", {broken, broken}, "", "", 1},
    };
    for (const Case &c : cases) {
        LiveSound sound;
        const ToolRun r = trmplay_typed(sound.prefix(), c.options + arguments(c.files), c.keys);
        EXPECT_EQ(r.status, c.status) << c.options << c.played << r.err;
        EXPECT_EQ(played(r.out), c.played) << c.options << r.out;
    }
}

} // namespace
