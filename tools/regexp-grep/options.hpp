// The command line of regexp-grep: what it asks for, parsed from argv in the
// manner of grep (clustered short options, values attached or separate, long
// options with '=' or a separate value, options after operands, '--'), and
// the --help text. Tested through the built tool by tests/tool.
#ifndef REGEXP_GREP_OPTIONS_HPP
#define REGEXP_GREP_OPTIONS_HPP

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace grep {

enum class FileNames { ByCount, Always, Never };  // -H, -h, or: when there are several files

struct Options {
    std::vector<std::string> patterns;  // UTF-8, as given: -e ... or the first operand
    std::vector<std::string> files;     // none: standard input; "-" is standard input too
    std::optional<std::string> replacement;
    std::optional<std::string> specialChars, wordChars, digitChars, lowercaseChars, uppercaseChars;
    bool ignoreCase = false;
    bool exactMatch = false;
    bool invert = false;
    bool count = false;
    bool lineNumbers = false;
    bool quiet = false;
    bool noMessages = false;
    bool dump = false;
    FileNames fileNames = FileNames::ByCount;
};

enum class Request { Search, Help, Version };

// A command line that cannot be run; what() is the complaint, without the
// program name.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses argv[1..argc-1] into options. Throws UsageError.
Request ParseCommandLine(int argc, char **argv, Options &options);

extern const char kHelpText[];

}  // namespace grep

#endif
