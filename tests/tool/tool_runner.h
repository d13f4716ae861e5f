// Runs regexp-grep (or a peer program, such as GNU grep) as a child process
// in a fresh directory of fixture files, with given standard input, and
// collects its exit status and both outputs; and runs it on a pipe that
// stays open, to see whether it returns before the writer ends.
#ifndef REGEXP_TESTS_TOOL_RUNNER_H
#define REGEXP_TESTS_TOOL_RUNNER_H

#include <map>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Fixture files: name (a relative path; folders are made) to content.
using Files = std::map<std::string, std::string>;

// Stands in args for the absolute path of the directory of the fixture
// files, which reads so again in the outputs.
inline constexpr char kWorkDirectory[] = "@WORK@";

// Writes `files` into a new temporary directory, runs `program` there with
// `args`, `input` on standard input and `environment` added ("NAME=value"
// each), and removes the directory again.
ToolRun RunProgram(const std::string &program, const std::vector<std::string> &args, const std::string &input,
                   const Files &files, const std::vector<std::string> &environment = {});

// The tool under test, as an absolute path.
const std::string &ToolPath();

// RunProgram for regexp-grep.
ToolRun RunTool(const std::vector<std::string> &args, const std::string &input = {}, const Files &files = {});

// A test's name made of a case's description: letters and digits kept, the rest '_'.
std::string TestName(const char *description);

// The lines of a text, sorted (to compare outputs whose order may differ).
std::vector<std::string> SortedLines(const std::string &text);

// The full path of a program found on PATH; empty when there is none. Not on
// Windows, where the peers' outputs are recorded (recorded_runs.h).
std::string FindOnPath(const std::string &name);

struct PipeRun {
    bool exitedWhileOpen = false;  // the tool ended while its input pipe was still open
    std::string outWhileOpen;      // its output before the pipe was closed
    int status = -1;
};

// Runs regexp-grep with `input` written into a pipe whose write end stays
// open until the tool ends, or its output is `awaited` (when not empty), or
// `patienceSeconds` have passed; then it is closed, so that a tool waiting
// for the end of its input ends too.
PipeRun RunToolOnOpenPipe(const std::vector<std::string> &args, const std::string &input, int patienceSeconds,
                          const std::string &awaited);

#endif
