// The runner's system part on Windows (under Wine): CreateProcessW with the
// streams as inherited handles, the arguments quoted as CommandLineToArgvW
// reads them and converted to UTF-16 with the C++ layer's lossless codec
// (so a byte that is not UTF-8 reaches the tool as U+DC80 to U+DCFF, which
// it reads as that byte again); RunToolOnOpenPipe waits for the child's end
// in steps. The tool's path is given relative to the test's working
// directory, and made absolute at the first use.
#include <windows.h>

#include <map>
#include <stdexcept>

#include "regexp.hpp"
#include "tool_process.h"
#include "tool_runner.h"

namespace fs = std::filesystem;

namespace {

std::wstring Wide(std::string_view utf8) {
    std::u16string units = regexp::to_utf16(utf8);
    return std::wstring(units.begin(), units.end());
}

// One argument as CommandLineToArgvW reads it back: quoted, with the
// backslashes before a quote (or the closing one) doubled.
void AppendQuoted(std::wstring &line, const std::wstring &arg) {
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

std::wstring CommandLine(const std::string &program, const std::vector<std::string> &args) {
    std::wstring line;
    AppendQuoted(line, Wide(program));
    for (const std::string &arg : args) {
        line += L' ';
        AppendQuoted(line, Wide(arg));
    }
    return line;
}

// This process's environment with the settings added (a setting replaces a
// variable of its name), as CreateProcessW takes it.
std::wstring EnvironmentBlock(const std::vector<std::string> &settings) {
    std::map<std::wstring, std::wstring> variables;  // by name; Windows ignores case, these tests do not need to
    wchar_t *inherited = GetEnvironmentStringsW();
    for (const wchar_t *entry = inherited; *entry; entry += wcslen(entry) + 1) {
        std::wstring text(entry);
        std::size_t equals = text.find(L'=', 1);  // names such as "=C:" begin with '='
        variables[text.substr(0, equals)] = text;
    }
    FreeEnvironmentStringsW(inherited);
    for (const std::string &setting : settings) {
        std::wstring text = Wide(setting);
        variables[text.substr(0, text.find(L'='))] = text;
    }
    std::wstring block;
    for (const auto &[name, text] : variables) block.append(text).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

HANDLE OpenInherited(const fs::path &path, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE handle = CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.u8string());
    return handle;
}

// Starts the program with the three handles as its standard streams.
PROCESS_INFORMATION Start(const std::string &program, const std::vector<std::string> &args, const fs::path *directory,
                          HANDLE in, HANDLE out, HANDLE err, const std::vector<std::string> &environment) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring line = CommandLine(program, args), block = EnvironmentBlock(environment);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, block.data(),
                        directory ? directory->c_str() : nullptr, &startup, &process))
        throw std::runtime_error("cannot start " + program);
    CloseHandle(process.hThread);
    return process;
}

int ExitStatus(HANDLE process) {
    DWORD status = 0;
    if (!GetExitCodeProcess(process, &status)) return -1;
    CloseHandle(process);
    return static_cast<int>(status);
}

}  // namespace

fs::path MakeTemporaryDirectory() {
    static unsigned serial = 0;
    for (;;) {
        fs::path dir = fs::temp_directory_path() /
                       ("regexp-grep-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial));
        if (fs::create_directory(dir)) return dir;
    }
}

fs::path FileSystemPath(const std::string &path) { return fs::u8path(path); }

const std::string &ToolPath() {
    static const std::string path = fs::absolute(REGEXP_GREP_PATH).u8string();
    return path;
}

int RunChild(const std::string &program, const std::vector<std::string> &args, const fs::path &directory,
             const fs::path &io, const std::vector<std::string> &environment) {
    HANDLE in = OpenInherited(io / "in", false), out = OpenInherited(io / "out", true),
           err = OpenInherited(io / "err", true);
    PROCESS_INFORMATION process = Start(program, args, &directory, in, out, err, environment);
    WaitForSingleObject(process.hProcess, INFINITE);
    for (HANDLE handle : {in, out, err}) CloseHandle(handle);
    return ExitStatus(process.hProcess);
}

PipeRun RunToolOnOpenPipe(const std::vector<std::string> &args, const std::string &input, int patienceSeconds,
                          const std::string &awaited) {
    fs::path dir = MakeTemporaryDirectory(), outPath = dir / "out";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);  // the child must not hold the pipe open itself
    HANDLE out = OpenInherited(outPath, true), err = OpenInherited(dir / "err", true);
    PROCESS_INFORMATION process = Start(ToolPath(), args, nullptr, readEnd, out, err, {});
    for (HANDLE handle : {readEnd, out, err}) CloseHandle(handle);
    DWORD written = 0;
    if (!WriteFile(writeEnd, input.data(), static_cast<DWORD>(input.size()), &written, nullptr) ||
        written != input.size())
        throw std::runtime_error("write to the pipe failed");
    PipeRun run;
    bool ended = false;
    for (int step = 0; step < patienceSeconds * 100 && !ended && (awaited.empty() || ReadFile(outPath) != awaited);
         ++step)
        ended = WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0;
    run.exitedWhileOpen = ended;
    run.outWhileOpen = ReadFile(outPath);
    CloseHandle(writeEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    run.status = ExitStatus(process.hProcess);
    fs::remove_all(dir);
    return run;
}
