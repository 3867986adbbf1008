/*
 * Runs the trmplay program through the shell, with standard output and standard error sent to
 * temporary files and standard input taken from /dev/null or from a file holding the typed keys.
 * It returns the exit status together with both outputs, each read back whole. A caller's prefix
 * goes in front of the program path in the command line.
 */
#include "tool_run.h"

#include "mod_writer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// The arguments and prefix are pasted into the command as they are, so the shell splits and
// expands them. The out and err files must stay alive until slurp has read them, and their
// lifetime is this function's scope.
ToolRun run_with_input(const std::string &prefix, const std::string &arguments,
                       const std::string &input_path) {
    TempFile out({}, ".out");
    TempFile err({}, ".err");
    const std::string command = prefix + " " + TRMPLAY_PATH + " " + arguments + " >" + out.path() + " 2>" +
                                err.path() + " <" + input_path;
    const int raw = std::system(command.c_str());
    // A shell that did not exit normally, such as one ended by a signal, is reported as status -1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out.path()), slurp(err.path())};
}

} // namespace

ToolRun trmplay_in(const std::string &prefix, const std::string &arguments) {
    return run_with_input(prefix, arguments, "/dev/null");
}

ToolRun trmplay_typed(const std::string &prefix, const std::string &arguments, const std::string &input) {
    TempFile keys(std::vector<std::uint8_t>(input.begin(), input.end()), ".keys");
    return run_with_input(prefix, arguments, keys.path());
}

ToolRun trmplay(const std::string &arguments) {
    return trmplay_in("", arguments);
}

std::string quoted(const std::string &s) {
    return "'" + s + "'";
}
