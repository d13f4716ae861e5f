// RunProgram: the fixture files written, the child run with standard
// input, output and error in files beside the fixture directory (which may
// be searched recursively), so that no pipe can fill up; the platform's part
// is in tool_runner_posix.cpp and tool_runner_windows.cpp.
#include "tool_runner.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tool_process.h"

namespace fs = std::filesystem;

namespace {

// Makes the directories on the way, so a fixture "a/b/x" needs no entries for "a" and "a/b".
// Binary mode keeps line feeds as given.
void WriteFile(const fs::path &path, const std::string &content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Every `from` in text replaced by `to`.
std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    // The search goes on after the inserted text, so a `to` that contains `from` is not replaced
    // again without end. An empty `from` would be found everywhere, hence the check.
    for (std::size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Each call has a temporary directory of its own, so runs share no files.
ToolRun RunProgram(const std::string &program, const std::vector<std::string> &args, const std::string &input,
                   const Files &files, const std::vector<std::string> &environment) {
    fs::path dir = MakeTemporaryDirectory(), work = dir / "work", io = dir / "io";
    fs::create_directories(work);
    fs::create_directories(io);
    for (const auto &[name, content] : files) WriteFile(work / FileSystemPath(name), content);
    WriteFile(io / "in", input);
    // The directory's name differs from run to run. Arguments get the real path in place of
    // kWorkDirectory, and the outputs get kWorkDirectory back, so that expected and recorded texts
    // can be compared.
    const std::string workText = fs::absolute(work).u8string();
    std::vector<std::string> expanded;
    for (const std::string &arg : args) expanded.push_back(Replaced(arg, kWorkDirectory, workText));
    ToolRun run;
    run.status = RunChild(program, expanded, work, io, environment);
    run.out = Replaced(ReadFile(io / "out"), workText, kWorkDirectory);
    run.err = Replaced(ReadFile(io / "err"), workText, kWorkDirectory);
    // Only after both outputs are read, since io lies in this directory too.
    fs::remove_all(dir);
    return run;
}

ToolRun RunTool(const std::vector<std::string> &args, const std::string &input, const Files &files) {
    return RunProgram(ToolPath(), args, input, files);
}

// Googletest takes only letters, digits and underscores in the names of parameterized tests:
// "files, -u" becomes "files___u". Descriptions that differ only in other characters give the same
// name, which a suite must not hold twice.
std::string TestName(const char *description) {
    std::string name;
    for (const char *p = description; *p; ++p)
        name.push_back((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ? *p : '_');
    return name;
}

// A last line counts the same with or without its line feed, and empty text gives no lines.
// Repeated lines are kept, so a file listed twice still makes a difference.
std::vector<std::string> SortedLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}
