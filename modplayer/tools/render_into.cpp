/*
 * Renders each listed module to its own numbered WAV file in a directory. rendered_name builds the
 * output path, and is_listed refuses any output that would land on an input. Each file is then
 * loaded and rendered on its own, and a failure marks the status but does not stop the rest of the
 * list.
 */
#include "render_into.h"

#include "offline_run.h"
#include "reported_load.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether `output` would overwrite one of the listed files: a datafile object ("music.dat#SONG")
// is compared by its datafile.
bool is_listed(const std::string &output, const std::vector<const char *> &files) {
    for (const std::string file : files) {
        // With no '#', rfind gives npos and substr returns the whole name, so the file is simply
        // compared twice.
        for (const std::string &on_disk : {file, file.substr(0, file.rfind('#'))}) {
            std::error_code error;
            // An output that does not exist yet makes equivalent fail, and the error code turns
            // that into false rather than an exception.
            if (fs::equivalent(output, on_disk, error)) return true;
        }
    }
    return false;
}

} // namespace

bool names_a_directory(const std::string &out) {
    std::error_code error;
    // If is_directory fails, for example because the path is missing, the error code makes it
    // return false.
    return (!out.empty() && out.back() == '/') || fs::is_directory(out, error);
}

std::string rendered_name(const std::string &dir, const std::string &file, int place, int count) {
    const int width = static_cast<int>(std::to_string(count).size());
    std::string number = std::to_string(place);
    // With a count of 12 and place 3, the width is 2 and the number becomes "03". From dir "out"
    // and file "songs/a.xm" this gives "out/03-a.xm.wav".
    number.insert(0, static_cast<std::size_t>(width) - number.size(), '0');
    return (fs::path(dir) / (number + "-" + fs::path(file).filename().string() + ".wav")).string();
}

int render_into(const std::string &dir, const std::vector<const char *> &files, double max_seconds) {
    std::error_code error;
    // An error here is not checked. If the directory is still missing, render_to_file's open fails
    // and reports "cannot write" for each file.
    fs::create_directories(dir, error);
    const int count = static_cast<int>(files.size());
    int status = 0;
    for (int n = 0; n < count; ++n) {
        const std::string output = rendered_name(dir, files[n], n + 1, count);
        if (is_listed(output, files)) {
            report_failure(files[n], true,
                           ("its output " + output + " is one of the files to render").c_str());
            status = 1;
            continue;
        }
        TRMOD *module = load_reported(files[n], true);
        if (!module) {
            status = 1;
            continue;
        }
        if (render_to_file(module, output.c_str(), max_seconds, true) != 0) status = 1;
        destroy_mod(module);
    }
    return status;
}
