// The command line of regexp-grep: what it asks for, parsed from argv in the
// manner of grep (clustered short options, values attached or separate, long
// options with '=' or a separate value, options after operands, '--'), and
// the --help text. Patterns of -e, -f and the operand are split at line
// feeds, one pattern a line, as grep does. Tested through the built tool by
// tests/tool.
#ifndef REGEXP_GREP_OPTIONS_HPP
#define REGEXP_GREP_OPTIONS_HPP

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace grep {

enum class FileNames { ByCount, Always, Never };        // -H, -h, or: several files or a directory
enum class Color { Never, Always, Auto };               // --color=WHEN
enum class BinaryFiles { Binary, Text, WithoutMatch };  // --binary-files=TYPE, -a, -I
enum class ListFiles { None, Matching, NonMatching };   // -l, -L

struct Options {
    std::vector<std::string> patterns;  // UTF-8, one a line: -e, -f, or the first operand
    bool patternsGiven = false;         // -e or -f was used (an empty -f file gives no pattern)
    std::vector<std::string> files;     // none: standard input; "-" is standard input too
    std::optional<std::string> replacement;
    std::optional<std::string> specialChars, wordChars, digitChars, lowercaseChars, uppercaseChars;
    std::vector<std::string> include, exclude, excludeDir;  // globs on base names
    bool ignoreCase = false;
    bool exactMatch = false;
    bool wordMatch = false;
    bool fixedStrings = false;
    bool invert = false;
    bool count = false;
    bool onlyMatching = false;
    bool lineNumbers = false;
    bool byteOffsets = false;
    bool quiet = false;
    bool noMessages = false;
    bool nullData = false;
    bool lineBuffered = false;
    bool dump = false;
    ListFiles listFiles = ListFiles::None;
    FileNames fileNames = FileNames::ByCount;
    Color color = Color::Never;
    BinaryFiles binaryFiles = BinaryFiles::Binary;
    std::optional<std::uint64_t> maxCount;            // -m
    std::optional<std::uint64_t> after, before, context;  // -A, -B, -C (-A and -B win over -C)
    unsigned jobs = 0;                                // -j; 0: the number of cores

    std::uint64_t AfterContext() const { return after.value_or(context.value_or(0)); }
    std::uint64_t BeforeContext() const { return before.value_or(context.value_or(0)); }
};

enum class Request { Search, Help, Version };

// A command line that cannot be run; what() is the complaint, without the
// program name.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A -f file that cannot be read; what() names it and says why.
struct PatternFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses argv[1..argc-1] into options. Throws UsageError or PatternFileError.
Request ParseCommandLine(int argc, char **argv, Options &options);

extern const char kHelpText[];

}  // namespace grep

#endif
