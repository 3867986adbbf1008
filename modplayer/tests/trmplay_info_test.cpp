// trmplay --info for collectors: the song's length, the names, several files, and JSON for scripts.
#include "mod_writer.h"
#include "named_modules.h"
#include "tool_run.h"
#include "trmplay_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of the output that start with `prefix`.
std::string lines_starting(const std::string &out, const std::string &prefix) {
    // getline also yields a last line without a newline, and every kept line gets one, so the
    // result always ends in a newline unless empty.
    std::istringstream in(out);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        // A line shorter than the prefix compares unequal and is skipped.
        if (line.compare(0, prefix.size(), prefix) == 0) kept += line + "\n";
    }
    return kept;
}

// The names as --info shows them: bytes outside printable ASCII as '?'.
std::string name_lines(const char *kind, const std::vector<std::string> &names) {
    std::string lines;
    for (std::size_t n = 0; n < names.size(); ++n) {
        std::string shown = names[n];
        for (char &c : shown) {
            // The cast makes both tests compare byte values; each byte of a multi-byte character
            // becomes its own '?'.
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
        }
        // Numbering starts at 1: names[0] is shown as "sample 1: ...".
        lines += std::string(kind) + " " + std::to_string(n + 1) + ": " + shown + "\n";
    }
    return lines;
}

TEST(TrmplayInfo, ShowsTheCountsTheLengthAndEveryNameOfEachFormat) {
    struct Case {
        const char *format;
        std::vector<std::uint8_t> bytes;
        ModuleNames names;
        const char *counts; // channels, patterns, orders, samples
    };
    const Case cases[] = {
        {"MOD (31 Samples)", named_mod(), named_mod_names(),
         "channels: 4\npatterns: 1\norders: 1\nsamples: 31\n"},
        {"S3M", named_s3m(), named_s3m_names(), "channels: 4\npatterns: 1\norders: 1\nsamples: 2\n"},
        // the blank sample that the XM loader adds for notes of no sample counts too
        {"XM", named_xm(), named_xm_names(), "channels: 4\npatterns: 1\norders: 1\nsamples: 4\n"},
        // the skip marker is no order of the song
        {"IT", named_it(true), named_it_names(true), "channels: 5\npatterns: 1\norders: 1\nsamples: 3\n"},
        {"IT", named_it(false), named_it_names(false), "channels: 5\npatterns: 1\norders: 1\nsamples: 3\n"},
    };
    for (const Case &c : cases) {
        TempFile file(c.bytes);
        const ToolRun r = trmplay("--info " + quoted(file.path()));
        EXPECT_EQ(r.status, 0) << c.format << ": " << r.err;
        // rfind at position 0 is a prefix test: the output must begin with this block, names
        // following it; 7.68 seconds is 64 rows of 6 ticks, 384 ticks of 0.02 seconds at 125 BPM.
        EXPECT_EQ(r.out.rfind("format: " + std::string(c.format) + "\ntitle: named\n" + c.counts +
                                  "instruments: " + std::to_string(c.names.instruments.size()) +
                                  "\nlength: 7.68 seconds, ended: song-end\n",
                              0),
                  0u)
            << c.format << ": " << r.out;
        // Comparing every matching line catches both missing and extra names; with no instruments
        // both sides are empty.
        EXPECT_EQ(lines_starting(r.out, "instrument "), name_lines("instrument", c.names.instruments))
            << c.format;
        EXPECT_EQ(lines_starting(r.out, "sample "), name_lines("sample", c.names.samples)) << c.format;
    }
}

TEST(TrmplayInfo, NamesCannotReachTheTerminal) {
    TempFile file(named_mod());
    const ToolRun r = trmplay("--info " + quoted(file.path()));
    // The escape byte is shown as '?', so the rest of the sequence is plain text that cannot
    // colour the terminal.
    EXPECT_NE(r.out.find("sample 2: ?[31mred?\nsample 3: caf?\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

// The length is the run that --render makes, capped by --max-seconds in the same way.
TEST(TrmplayInfo, TheLengthIsTheRendersLength) {
    TempFile song(tone_song());
    // Each limit is passed alike to --info and --render; "rendered: " is 10 characters, so
    // substr(10) is the render's own length report.
    for (const std::string limit : {"", "--max-seconds 2 ", "--max-seconds 0 "}) {
        const ToolRun info = trmplay("--info " + limit + quoted(song.path()));
        const ToolRun render = trmplay("--render /dev/null " + limit + quoted(song.path()));
        ASSERT_EQ(info.status, 0) << info.err;
        ASSERT_EQ(render.out.compare(0, 10, "rendered: "), 0) << render.out;
        EXPECT_EQ(lines_starting(info.out, "length: "), "length: " + render.out.substr(10)) << limit;
    }
    // The 7.68-second tone cut at 2 seconds ends by limit instead of song-end.
    EXPECT_EQ(lines_starting(trmplay("--info --max-seconds 2 " + quoted(song.path())).out, "length: "),
              "length: 2.00 seconds, ended: limit\n");
}

TEST(TrmplayInfo, SeveralFilesAreReportedInTurnAndAFailureIsNamed) {
    TempFile mod(named_mod());
    TempFile text(std::vector<std::uint8_t>(2000, 'x'), ".txt");
    TempFile xm(named_xm(), ".xm");
    const std::string mod_path = mod.path(), text_path = text.path(), xm_path = xm.path();
    const ToolRun r = trmplay("--info " + quoted(mod_path) + " " + quoted(text_path) + " " + quoted(xm_path));
    // One unreadable file makes the status 1 even though the other two are reported.
    EXPECT_EQ(r.status, 1) << "one of the files is not a module";
    EXPECT_EQ(r.err, "trmplay: " + text_path + ": Unsupported MOD type or unable to open file\n");
    // Each report begins with its file, and an empty line separates them.
    EXPECT_EQ(r.out.rfind("file: " + mod_path + "\nformat: MOD (31 Samples)\n", 0), 0u) << r.out;
    // The text file's report is only its file line, between the MOD's last empty sample name and
    // the XM's report.
    EXPECT_NE(r.out.find("\nsample 31: \n\nfile: " + text_path + "\n\nfile: " + xm_path + "\nformat: XM\n"),
              std::string::npos)
        << r.out;
    // Two length lines: the failed file adds none.
    EXPECT_EQ(lines_starting(r.out, "length: "),
              "length: 7.68 seconds, ended: song-end\nlength: 7.68 seconds, ended: song-end\n");
}

// Runs a Python script over the JSON that trmplay printed; what the script prints.
std::string read_back(const std::string &json, const std::string &script) {
    // The JSON and the script go through temporary files; 2>&1 puts any Python traceback into the
    // compared text, so a failure shows why.
    TempFile data(std::vector<std::uint8_t>(json.begin(), json.end()), ".json");
    TempFile code(std::vector<std::uint8_t>(script.begin(), script.end()), ".py");
    const std::string command = "python3 " + quoted(code.path()) + " " + quoted(data.path()) + " 2>&1";
    std::FILE *pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    return out;
}

std::string hex(const std::string &bytes) {
    std::string out;
    char digits[3];
    for (const char c : bytes) {
        // The cast keeps bytes above 0x7F to two digits: 0xE9 gives "e9", where a signed char
        // would print as ffffffe9, cut to "ff" by the three-byte buffer.
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

TEST(TrmplayInfo, JsonReadsBackWithTheNamesBytesIntact) {
    TempFile mod(named_mod());
    TempFile it(named_it(true), ".it");
    TempFile text(std::vector<std::uint8_t>(2000, 'x'), ".txt");
    const ToolRun r =
        trmplay("--info --json " + quoted(mod.path()) + " " + quoted(it.path()) + " " + quoted(text.path()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "trmplay: " + std::string(text.path()) + ": Unsupported MOD type or unable to open file\n");
    // The script unpacks exactly three reports in argument order; encoding a name as latin-1 turns
    // each code point back into one byte, so its hex shows whether the original bytes survived.
    const std::string script =
        "import json, sys\n"
        "mod, it, bad = json.load(open(sys.argv[1]))\n"
        "print(mod['format'], mod['title'], mod['channels'], mod['patterns'], mod['orders'],\n"
        "      mod['samples'], mod['instruments'], mod['seconds'], mod['ended'])\n"
        "print(mod['instrument_names'], len(mod['sample_names']))\n"
        "for name in mod['sample_names'][:4]: print(name.encode('latin-1').hex())\n"
        "print(it['format'], it['title'], it['channels'], it['patterns'], it['orders'], it['samples'],\n"
        "      it['instruments'], it['seconds'], it['ended'], 'error' in it)\n"
        "for name in it['instrument_names'] + it['sample_names']: print(name.encode('latin-1').hex())\n"
        "print(sorted(bad), bad['error'])\n";
    // The MOD has no instruments, so an empty name list, and 31 sample names, of which the first
    // four are checked byte for byte.
    std::string expected = "MOD (31 Samples) named 4 1 1 31 0 7.68 song-end\n"
                           "[] 31\n";
    for (int n = 0; n < 4; ++n) expected += hex(named_mod_names().samples[n]) + "\n";
    // The IT report must carry no error key, although it is listed beside a failing file.
    expected += "IT named 5 1 1 3 2 7.68 song-end False\n";
    const ModuleNames it_names = named_it_names(true);
    for (const auto *names : {&it_names.instruments, &it_names.samples}) {
        for (const std::string &name : *names) expected += hex(name) + "\n";
    }
    // A failed file's object holds only its file and error.
    expected += "['error', 'file'] Unsupported MOD type or unable to open file\n";
    EXPECT_EQ(read_back(r.out, script), expected) << r.out;
}

TEST(TrmplayInfo, JsonOfOneFileIsOneObject) {
    TempFile xm(named_xm(), ".xm");
    // With a single file the JSON is one object, not a list of one.
    const ToolRun r = trmplay("--info --json " + quoted(xm.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_back(r.out, "import json, sys\n"
                               "report = json.load(open(sys.argv[1]))\n"
                               "print(type(report).__name__, report['file'])\n"
                               "print(report['instrument_names'], report['sample_names'])\n"),
              "dict " + std::string(xm.path()) +
                  "\n['lead', 'message line', 'bass'] ['lead sample', 'lead 2', 'bass sample']\n");
}

} // namespace
