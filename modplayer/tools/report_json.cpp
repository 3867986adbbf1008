// trmplay --info --json: the same report for scripts.
#include "module_report.h"

#include <cstdio>

namespace {

// A JSON string of the bytes, one character per byte: printable ASCII as it is, every other byte
// as \u00XX. Names are raw bytes in no known character set; a script gets them back exactly by
// encoding the string as Latin-1.
std::string json_string(const std::string &bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += c;
        } else if (b >= 0x20 && b <= 0x7E) {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
        }
    }
    return out + "\"";
}

std::string json_names(const std::vector<std::string> &names) {
    std::string out = "[";
    for (std::size_t n = 0; n < names.size(); ++n) out += (n ? ", " : "") + json_string(names[n]);
    return out + "]";
}

void print_object(const ModuleReport &r) {
    std::printf("{\"file\": %s", json_string(r.file).c_str());
    if (r.recognised) {
        std::printf(", \"format\": %s, \"title\": %s", json_string(r.format).c_str(),
                    json_string(r.title).c_str());
    }
    if (r.loaded) {
        std::printf(
            ", \"channels\": %d, \"patterns\": %d, \"orders\": %d, \"samples\": %d, \"instruments\": %d",
            r.channels, r.patterns, r.orders, r.samples, r.instruments);
        std::printf(", \"seconds\": %.2f, \"ended\": %s", r.length.seconds(),
                    json_string(r.length.ended_by()).c_str());
        std::printf(", \"instrument_names\": %s, \"sample_names\": %s",
                    json_names(r.instrument_names).c_str(), json_names(r.sample_names).c_str());
    }
    if (!r.error.empty()) std::printf(", \"error\": %s", json_string(r.error).c_str());
    std::printf("}");
}

} // namespace

void print_reports_json(const std::vector<ModuleReport> &reports, bool as_list) {
    if (as_list) std::printf("[\n");
    for (std::size_t n = 0; n < reports.size(); ++n) {
        print_object(reports[n]);
        std::printf(as_list && n + 1 < reports.size() ? ",\n" : "\n");
    }
    if (as_list) std::printf("]\n");
    std::fflush(stdout);
}
