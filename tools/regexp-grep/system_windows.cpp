// system.hpp on Windows: files through the C runtime's descriptors in
// binary mode, opened by their UTF-16 names; the UTF-16 of paths, the
// command line and the environment converted with the C++ layer's lossless
// codec (a byte outside valid UTF-8 as U+DC80 to U+DCFF, and back), so a
// name comes out exactly as the system gave it. The console: UTF-8 output
// and virtual terminal processing while the tool runs, both put back at exit.
#include "system.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "regexp.hpp"

namespace grep {

namespace {

std::wstring Wide(std::string_view utf8) {
    std::u16string units = regexp::to_utf16(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string Utf8(std::wstring_view wide) {
    return regexp::to_utf8(std::u16string_view(reinterpret_cast<const char16_t *>(wide.data()), wide.size()));
}

// The console's state before the tool changed it, put back at exit.
struct ConsoleState {
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    UINT codePage = 0;
    bool modeChanged = false;
};
ConsoleState console;

void RestoreConsole() {
    if (console.modeChanged) SetConsoleMode(console.output, console.mode);
    if (console.codePage) SetConsoleOutputCP(console.codePage);
}

bool IsConsole(HANDLE handle) {
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

int OpenForReading(const std::string &path) { return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY); }

long ReadSome(int fd, char *buffer, std::size_t size) {
    return _read(fd, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

void CloseFile(int fd) { _close(fd); }

std::filesystem::path FileSystemPath(const std::string &path) { return std::filesystem::path(Wide(path)); }

std::string PathText(const std::filesystem::path &path) { return Utf8(path.native()); }

std::string GenericPathText(const std::filesystem::path &path) { return Utf8(path.generic_wstring()); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsolute(std::string_view path) {
    return (!path.empty() && IsSeparator(path[0])) ||
           (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]));  // C:\ or C:/
}

std::string JoinPath(const std::string &directory, const std::string &name) {
    std::string path = directory;
    const bool drive = path.size() == 2 && path[1] == ':';  // C: names the current directory of drive C
    if (!path.empty() && !IsSeparator(path.back()) && !drive) {
        const std::size_t last = path.find_last_of("/\\");
        path.push_back(last == std::string::npos ? '/' : path[last]);
    }
    return path.append(name);
}

std::string_view SlashSeparated(std::string_view path, std::string &buffer) {
    if (path.find('\\') == std::string_view::npos) return path;
    buffer.assign(path);
    for (char &c : buffer)
        if (c == '\\') c = '/';
    return buffer;
}

std::string CommandLineGlob(std::string_view glob) {
    std::string buffer;
    return std::string(SlashSeparated(glob, buffer));
}

void PrepareStandardStreams() {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!IsConsole(output) && !IsConsole(GetStdHandle(STD_ERROR_HANDLE))) return;
    console.output = output;
    console.codePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(RestoreConsole);
}

bool IsTerminal(int fd) { return IsConsole(reinterpret_cast<HANDLE>(_get_osfhandle(fd))); }

bool TerminalTakesColor() {
    if (Environment("TERM") == "dumb" || !IsConsole(console.output)) return false;
    DWORD mode = 0;
    GetConsoleMode(console.output, &mode);
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
    if (!SetConsoleMode(console.output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;  // an older console
    console.mode = mode;
    console.modeChanged = true;
    return true;
}

const char kEndOfInputKeys[] = "Ctrl-Z and Enter";

std::vector<std::string> CommandLine(int, char **) {
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; wide && i < count; ++i) args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
}

std::string Environment(const char *name) {
    const wchar_t *value = _wgetenv(Wide(name).c_str());
    return value ? Utf8(value) : "";
}

std::string HomeDirectory() {
    std::string home = Environment("HOME");
    return home.empty() ? Environment("USERPROFILE") : home;
}

}  // namespace grep
