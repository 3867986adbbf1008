// Runs the trmplay tool as a user would, capturing what it prints.
#ifndef TRMOD_TESTS_TOOL_RUN_H
#define TRMOD_TESTS_TOOL_RUN_H

#include <string>

struct ToolRun {
    int status; // exit status, -1 when the tool did not exit normally
    std::string out, err;
};

// Runs trmplay with `arguments` (already quoted where needed) and no input.
ToolRun trmplay(const std::string &arguments);
// The same behind `prefix`, for example an environment change.
ToolRun trmplay_in(const std::string &prefix, const std::string &arguments);
// The same with `input` on its standard input, as keys typed ahead.
ToolRun trmplay_typed(const std::string &prefix, const std::string &arguments, const std::string &input);

std::string slurp(const std::string &path);
// Single quotes for the shell.
std::string quoted(const std::string &s);

#endif
