// What the tool asks of the operating system, in one place: files read
// through descriptors, paths as UTF-8 text (and as std::filesystem paths),
// the console and the standard streams, the command line and the
// environment. Two implementations: system_posix.cpp and system_windows.cpp,
// where paths, the command line and the environment are UTF-16 underneath
// and are converted at this seam, so that the rest of the tool sees UTF-8
// alone. Tested by tests/tool, natively and under Wine.
#ifndef REGEXP_GREP_SYSTEM_HPP
#define REGEXP_GREP_SYSTEM_HPP

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace grep {

// Files: a descriptor read as bytes (never translated). Failures set errno,
// whose std::strerror text the messages show.
int OpenForReading(const std::string &path);  // -1 on failure
long ReadSome(int fd, char *buffer, std::size_t size);  // as read(2): 0 at the end, -1 on failure
void CloseFile(int fd);
// Appends the rest of the file to text; false on failure.
inline bool ReadAll(int fd, std::string &text) {
    char block[1 << 16];
    long got;
    while ((got = ReadSome(fd, block, sizeof block)) > 0) text.append(block, static_cast<std::size_t>(got));
    return got == 0;
}

// Paths.
std::filesystem::path FileSystemPath(const std::string &path);
std::string PathText(const std::filesystem::path &path);
std::string GenericPathText(const std::filesystem::path &path);  // with '/' between names
// Whether c separates the names of a path ('/'; on Windows '\' too).
bool IsSeparator(char c);
bool IsAbsolute(std::string_view path);
// A directory's path joined with a name in it: after the directory's own
// last separator, or '/' when it has none (the empty path is the current
// directory, whose entries are their names).
std::string JoinPath(const std::string &directory, const std::string &name);
// The path with '/' between its names, as globs and ignore rules read it:
// path itself, or on Windows its copy in buffer with every '\' a '/'.
std::string_view SlashSeparated(std::string_view path, std::string &buffer);
// A glob of the command line as the glob matchers read it: on Windows '\'
// separates names there (as in the paths it is matched against), and quotes
// nothing.
std::string CommandLineGlob(std::string_view glob);

// The standard streams: binary (no CRLF translation either way); on a
// Windows console, UTF-8 output.
void PrepareStandardStreams();
// Whether the descriptor is a terminal (a console on Windows).
bool IsTerminal(int fd);
// Whether standard output is a terminal that takes ANSI color sequences
// (on Windows: a console that accepts virtual terminal processing, which
// this turns on), with TERM not "dumb".
bool TerminalTakesColor();
// How a user ends input typed at the terminal.
extern const char kEndOfInputKeys[];

// The command line as UTF-8 (on Windows read from the system's UTF-16
// command line; lone surrogates U+DC80 to U+DCFF stand for the bytes 80 to
// FF, as the tool decodes such bytes).
std::vector<std::string> CommandLine(int argc, char **argv);
// The value of an environment variable as UTF-8; empty when it is not set.
std::string Environment(const char *name);
// The user's home directory (HOME; on Windows else USERPROFILE); empty when unknown.
std::string HomeDirectory();

}  // namespace grep

#endif
