/*
 * Reads a module's report in two stages. First get_mod_info supplies the format and title, and the
 * caller's callback runs with them. Then the full load collects instrument and sample names
 * through keep_name, fills the counts, and times the song with a silent run before the module is
 * freed. Any failure stops the report where it is, with trmod_error kept as its reason.
 */
#include "module_report.h"

#include <cstring>

namespace {

// A fixed-size field of a record, up to its first zero byte.
std::string field_text(const char *bytes, std::size_t size) {
    // strnlen stops at `size`, so a field that fills its record with no zero byte is still read
    // safely.
    return std::string(bytes, strnlen(bytes, size));
}

// Names arrive numbered from 1 and in any order. The list grows to the highest number seen, so a
// name numbered 3 arriving first leaves entries 1 and 2 empty.
void keep_name(void *user, int kind, int number, const char *bytes, int size) {
    if (number < 1) return;
    ModuleReport &report = *static_cast<ModuleReport *>(user);
    std::vector<std::string> &names =
        kind == TRMOD_INSTRUMENT_NAME ? report.instrument_names : report.sample_names;
    if (names.size() < static_cast<std::size_t>(number)) names.resize(static_cast<std::size_t>(number));
    names[static_cast<std::size_t>(number) - 1] = field_text(bytes, static_cast<std::size_t>(size));
}

} // namespace

ModuleReport read_module_report(const char *file, double max_seconds, const RecognisedProc &recognised) {
    ModuleReport report;
    report.file = file;
    TRMOD_INFO info{};
    if (get_mod_info(file, &info) != 1) {
        report.error = trmod_error;
        return report;
    }
    report.recognised = true;
    report.format = field_text(info.type_name, sizeof info.type_name);
    report.title = field_text(info.name, sizeof info.name);
    recognised(report);
    TRMOD *module = load_mod_with_names(file, keep_name, &report);
    if (!module) {
        report.error = trmod_error;
        // A load that fails partway may already have stored some names; clearing them leaves
        // nothing behind from it.
        report.instrument_names.clear();
        report.sample_names.clear();
        return report;
    }
    report.loaded = true;
    report.channels = module->no_chn;
    report.patterns = module->no_pat;
    report.orders = module->no_trk;
    report.samples = module->no_sample;
    report.instruments = module->no_instrument;
    report.length = measure_song(module, max_seconds);
    destroy_mod(module);
    return report;
}
