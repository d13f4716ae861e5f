// RunTool: fork and exec with standard input, output and error redirected
// to files in the fixture directory, so that no pipe can fill up.
#include "tool_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path &path, const std::string &content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

ToolRun RunTool(const std::vector<std::string> &args, const std::string &input,
                const std::map<std::string, std::string> &files) {
    std::string templ = (fs::temp_directory_path() / "regexp-grep-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    fs::path dir(templ), io = dir / ".io";
    fs::create_directory(io);
    for (const auto &[name, content] : files) WriteFile(dir / name, content);
    WriteFile(io / "in", input);

    std::vector<char *> argv{const_cast<char *>(REGEXP_GREP_PATH)};
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        const char *streams[] = {"in", "out", "err"};
        for (int fd = 0; fd < 3; ++fd) {
            int opened = open((io / streams[fd]).c_str(), fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (opened < 0 || dup2(opened, fd) < 0 || chdir(dir.c_str()) != 0) _exit(127);
            close(opened);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    ToolRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = ReadFile(io / "out");
    run.err = ReadFile(io / "err");
    fs::remove_all(dir);
    return run;
}
