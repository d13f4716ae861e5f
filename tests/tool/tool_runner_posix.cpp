// The runner's system part on POSIX systems: fork and exec, with the
// streams redirected by dup2; RunToolOnOpenPipe polls for the child's end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tool_process.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace {

// The vector holds pointers into program and args, not copies, so both must outlive it. The null
// pointer at the end is how execv finds the end of the list.
std::vector<char *> Argv(const std::string &program, const std::vector<std::string> &args) {
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

fs::path MakeTemporaryDirectory() {
    // mkdtemp overwrites the six X in place, so the template needs a writable buffer of its own.
    std::string templ = (fs::temp_directory_path() / "regexp-grep-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}

fs::path FileSystemPath(const std::string &path) { return path; }

const std::string &ToolPath() {
    static const std::string path = REGEXP_GREP_PATH;
    return path;
}

int RunChild(const std::string &program, const std::vector<std::string> &args, const fs::path &directory,
             const fs::path &io, const std::vector<std::string> &environment) {
    std::vector<char *> argv = Argv(program, args);
    pid_t child = fork();
    if (child == 0) {
        const char *streams[] = {"in", "out", "err"};
        for (int fd = 0; fd < 3; ++fd) {
            int opened = open((io / streams[fd]).c_str(), fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // A child that fails here must leave by _exit, since exit would run the handlers and
            // flush the stdio buffers it inherited from the test process. The first turn already
            // changes the directory, so io must be an absolute path for the later streams to be
            // found.
            if (opened < 0 || dup2(opened, fd) < 0 || chdir(directory.c_str()) != 0) _exit(127);
            close(opened);
        }
        // putenv keeps the pointer itself; the strings last until execv replaces the process, and
        // the parent's environment stays as it was.
        for (const std::string &setting : environment) putenv(const_cast<char *>(setting.c_str()));
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

std::string FindOnPath(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

PipeRun RunToolOnOpenPipe(const std::vector<std::string> &args, const std::string &input, int patienceSeconds,
                          const std::string &awaited) {
    fs::path dir = MakeTemporaryDirectory(), out = dir / "out";
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    std::vector<char *> argv = Argv(ToolPath(), args);
    pid_t child = fork();
    if (child == 0) {
        int opened = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (opened < 0 || dup2(ends[0], 0) < 0 || dup2(opened, 1) < 0) _exit(127);
        close(ends[0]);
        // Without this the child would itself hold a write end, and would never see the end of its
        // input.
        close(ends[1]);
        close(opened);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[0]);
    if (write(ends[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        throw std::runtime_error("write to the pipe failed");
    PipeRun run;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(patienceSeconds);
    pid_t ended = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so the loop ends at its exit, at
    // the deadline, or when the whole output equals awaited.
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline &&
           (awaited.empty() || ReadFile(out) != awaited))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    run.exitedWhileOpen = ended == child;
    // Read before the write end is closed, because the end of input lets the tool flush what it
    // held back.
    run.outWhileOpen = ReadFile(out);
    close(ends[1]);
    // A child already reaped in the loop cannot be waited for again, so this runs only after a
    // timeout or the awaited output.
    if (ended != child) ended = waitpid(child, &status, 0);
    if (ended == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    fs::remove_all(dir);
    return run;
}
