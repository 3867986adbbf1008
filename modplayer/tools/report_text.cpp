// trmplay --info for people: one "key: value" line each.
#include "module_report.h"

#include <cstdio>

namespace {

// Names go to a terminal: bytes outside printable ASCII (control codes, a tracker's own character
// set) show as '?', so that no name can move the cursor or break the line.
std::string printable(const std::string &bytes) {
    std::string text = bytes;
    for (char &c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7E) c = '?';
    }
    return text;
}

void print_names(const char *kind, const std::vector<std::string> &names) {
    for (std::size_t n = 0; n < names.size(); ++n) {
        std::printf("%s %zu: %s\n", kind, n + 1, printable(names[n]).c_str());
    }
}

} // namespace

void print_identity_text(const ModuleReport &r) {
    std::printf("format: %s\n", r.format.c_str());
    // The title as stored, as the scripts that read these lines expect it.
    std::printf("title: %s\n", r.title.c_str());
    std::fflush(stdout);
}

void print_contents_text(const ModuleReport &r) {
    if (r.loaded) {
        std::printf("channels: %d\n", r.channels);
        std::printf("patterns: %d\n", r.patterns);
        std::printf("orders: %d\n", r.orders);
        std::printf("samples: %d\n", r.samples);
        std::printf("instruments: %d\n", r.instruments);
        std::printf("length: %s\n", r.length.describe().c_str());
        print_names("instrument", r.instrument_names);
        print_names("sample", r.sample_names);
    }
    // What was read comes before the failure that goes to standard error.
    std::fflush(stdout);
}
