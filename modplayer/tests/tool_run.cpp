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

ToolRun trmplay_in(const std::string &prefix, const std::string &arguments) {
    TempFile out({}, ".out");
    TempFile err({}, ".err");
    const std::string command = prefix + " " + TRMPLAY_PATH + " " + arguments + " >" + out.path() + " 2>" +
                                err.path() + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out.path()), slurp(err.path())};
}

ToolRun trmplay(const std::string &arguments) {
    return trmplay_in("", arguments);
}

std::string quoted(const std::string &s) {
    return "'" + s + "'";
}
