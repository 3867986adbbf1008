// What trmplay --info says about a module file, and its two forms: "key: value" lines for people
// and JSON for scripts.
#ifndef TRMPLAY_MODULE_REPORT_H
#define TRMPLAY_MODULE_REPORT_H

#include "offline_run.h"

#include <functional>
#include <string>
#include <vector>

struct ModuleReport {
    std::string file;
    // The format and title, read whenever the player recognises the file, even one it refuses.
    bool recognised = false;
    std::string format, title;
    // The rest, once the module loaded.
    bool loaded = false;
    int channels = 0, patterns = 0, orders = 0, samples = 0, instruments = 0;
    SongLength length{};
    // Names, title too, are the file's bytes up to the first zero byte: anything may be in them.
    std::vector<std::string> instrument_names, sample_names;
    // Why the file could not be read in full; empty when it was.
    std::string error;
};

// Called once the format and title are known, before the module loads.
using RecognisedProc = std::function<void(const ModuleReport &)>;

// Reads the file; the length is a run of the song without audio, capped at max_seconds like a
// render.
ModuleReport read_module_report(const char *file, double max_seconds, const RecognisedProc &recognised);

// The "format:" and "title:" lines, printed before the module loads, so that they come before
// whatever the load goes on to report.
void print_identity_text(const ModuleReport &report);
// The lines read from the loaded module, length and names included.
void print_contents_text(const ModuleReport &report);

// One JSON object for a lone report, an array for a list.
void print_reports_json(const std::vector<ModuleReport> &reports, bool as_list);

#endif
