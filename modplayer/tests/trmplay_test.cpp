// trmplay --info and --help as a user runs them.
#include "datafile_writer.h"
#include "mod_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

std::string slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

ToolRun trmplay(const std::string &arguments) {
    TempFile out({}, ".out");
    TempFile err({}, ".err");
    const std::string command =
        std::string(TRMPLAY_PATH) + " " + arguments + " >" + out.path() + " 2>" + err.path() + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out.path()), slurp(err.path())};
}

std::string quoted(const std::string &s) {
    return "'" + s + "'";
}

TEST(Trmplay, InfoOfA31SampleModule) {
    ModSpec spec;
    spec.title = "Twenty chars, all in";
    spec.signature = "8CHN";
    spec.channels = 8;
    spec.song_length = 5;
    spec.orders[3] = 2;
    spec.patterns = 3;
    TempFile file(spec.bytes());
    const ToolRun r = trmplay("--info " + quoted(file.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "format: MOD (31 Samples)\n"
                     "title: Twenty chars, all in\n"
                     "channels: 8\n"
                     "patterns: 3\n"
                     "orders: 5\n"
                     "samples: 31\n"
                     "instruments: 0\n");
    EXPECT_EQ(r.err, "");
}

TEST(Trmplay, ReadsOldFifteenSampleFiles) {
    ModSpec spec;
    spec.no_inst = 15;
    spec.title = "old";
    spec.song_length = 2;
    TempFile file(spec.bytes());
    const ToolRun r = trmplay("--info " + quoted(file.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "format: MOD (15 Samples)\n"
                     "title: old\n"
                     "channels: 4\n"
                     "patterns: 1\n"
                     "orders: 2\n"
                     "samples: 15\n"
                     "instruments: 0\n");
}

TEST(Trmplay, ReadsADatafileObject) {
    ModSpec spec;
    spec.title = "theme";
    TempFile dat(datafile_bytes({{"THEME", "DATA", spec.bytes()}}), ".dat");
    const ToolRun r = trmplay("--info " + quoted(std::string(dat.path()) + " #THEME"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("title: theme\n"), std::string::npos) << r.out;
}

TEST(Trmplay, NotAModuleFailsWithThePlayersMessage) {
    TempFile text(std::vector<std::uint8_t>(2000, 'x'), ".txt");
    for (const std::string &file : {std::string(text.path()), std::string("/nonexistent/song.mod")}) {
        const ToolRun r = trmplay("--info " + quoted(file));
        EXPECT_EQ(r.status, 1) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_EQ(r.err, "trmplay: Unsupported MOD type or unable to open file\n") << file;
    }
}

TEST(Trmplay, HelpAndUsage) {
    const ToolRun help = trmplay("--help");
    EXPECT_EQ(help.status, 0);
    for (const char *word : {"--info FILE", "format, title, channels, patterns, orders, samples, instruments",
                             "15-sample", "exit status 1"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    for (const char *arguments : {"", "--info", "--bogus x", "--info a b"}) {
        const ToolRun r = trmplay(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_NE(r.err.find("Usage: trmplay"), std::string::npos) << arguments;
    }
}

} // namespace
