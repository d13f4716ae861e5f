// Runs regexp-grep as a child process in a fresh directory of fixture files,
// with given standard input, and collects its exit status and both outputs.
#ifndef REGEXP_TESTS_TOOL_RUNNER_H
#define REGEXP_TESTS_TOOL_RUNNER_H

#include <map>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // the exit status; -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Writes `files` (name to content) into a new temporary directory, runs the
// tool there with `args` and `input` on standard input, and removes the
// directory again.
ToolRun RunTool(const std::vector<std::string> &args, const std::string &input = {},
                const std::map<std::string, std::string> &files = {});

#endif
