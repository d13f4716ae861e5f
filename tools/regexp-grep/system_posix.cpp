// system.hpp on POSIX systems: the system's calls as they are; paths,
// the command line and the environment are bytes already.
#include "system.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace grep {

int OpenForReading(const std::string &path) { return open(path.c_str(), O_RDONLY); }

long ReadSome(int fd, char *buffer, std::size_t size) {
    ssize_t got;
    // A signal that arrives before any byte is read makes read fail with EINTR. Without the retry,
    // ReadAll would take that for a failed file and return false.
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

void CloseFile(int fd) { close(fd); }

std::filesystem::path FileSystemPath(const std::string &path) { return path; }

std::string PathText(const std::filesystem::path &path) { return path.string(); }

std::string GenericPathText(const std::filesystem::path &path) { return path.generic_string(); }

bool IsSeparator(char c) { return c == '/'; }

bool IsAbsolute(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::string JoinPath(const std::string &directory, const std::string &name) {
    std::string path = directory;
    // The empty directory gets no '/', which would make the name absolute: "" and "a" give "a",
    // "/" and "a" give "/a", "src" and "a" give "src/a".
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path.append(name);
}

// The result views the caller's path, so it lasts only as long as that does; the buffer stays
// untouched.
std::string_view SlashSeparated(std::string_view path, std::string &) { return path; }

std::string CommandLineGlob(std::string_view glob) { return std::string(glob); }

void PrepareStandardStreams() {}

bool IsTerminal(int fd) { return isatty(fd) != 0; }

bool TerminalTakesColor() {
    const char *term = std::getenv("TERM");
    // An unset TERM means no color, and the null test must precede strcmp.
    return isatty(1) && term && std::strcmp(term, "dumb") != 0;
}

const char kEndOfInputKeys[] = "Ctrl-D";

std::vector<std::string> CommandLine(int argc, char **argv) { return std::vector<std::string>(argv, argv + argc); }

std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    // A std::string must not be built from a null pointer.
    return value ? value : "";
}

std::string HomeDirectory() { return Environment("HOME"); }

}  // namespace grep
