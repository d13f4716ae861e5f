// What tool_runner.cpp needs of the system, in tool_runner_posix.cpp and
// tool_runner_windows.cpp: a fresh temporary directory, and a child process
// started in a directory with its standard streams read from and written to
// files.
#ifndef REGEXP_TESTS_TOOL_PROCESS_H
#define REGEXP_TESTS_TOOL_PROCESS_H

#include <filesystem>
#include <string>
#include <vector>

std::filesystem::path MakeTemporaryDirectory();

// Runs program with args in `directory`, with the streams of `io` (in, out,
// err) and `environment` added ("NAME=value" each); its exit status, or -1
// when it did not exit normally.
int RunChild(const std::string &program, const std::vector<std::string> &args, const std::filesystem::path &directory,
             const std::filesystem::path &io, const std::vector<std::string> &environment);

// A whole file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path &path);

// A path of the tests' (UTF-8) as the file system's.
std::filesystem::path FileSystemPath(const std::string &path);

#endif
