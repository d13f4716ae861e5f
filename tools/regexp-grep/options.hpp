// The command line of regexp-grep: what it asks for, parsed from argv in the
// manner of grep (clustered short options, values attached or separate, long
// options with '=' or a separate value, -NUM for the context, options after
// operands, '--'), and the --help text. Patterns of -e, -f and the operand
// are split at line feeds, one pattern a line, as grep does. A -r template
// made of option letters (grep's '-rn') is refused. Tested through the built
// tool by tests/tool.
#ifndef REGEXP_GREP_OPTIONS_HPP
#define REGEXP_GREP_OPTIONS_HPP

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_types.hpp"

namespace grep {

enum class FileNames { ByCount, Always, Never };        // -H, -h, or: several files or a directory
enum class Color { Never, Always, Auto };               // --color=WHEN
enum class BinaryFiles { Binary, Text, WithoutMatch };  // --binary-files=TYPE, -a, -I
enum class ListFiles { None, Matching, NonMatching };   // -l, -L

// One --include (include) or --exclude glob, in command-line order.
struct NameGlob {
    std::string glob;
    bool include;
};

struct Options {
    std::vector<std::string> patterns;  // UTF-8, one a line: -e, -f, or the first operand
    bool patternsGiven = false;         // -e or -f was used (an empty -f file gives no pattern)
    std::vector<std::string> files;     // none: standard input; "-" is standard input too
    std::optional<std::string> replacement;
    std::optional<std::string> specialChars, wordChars, digitChars, lowercaseChars, uppercaseChars;
    std::vector<NameGlob> nameGlobs;    // --include and --exclude, on base names
    std::vector<std::string> excludeDir;
    bool ignoreCase = false;
    bool smartCase = false;             // -S: ignore case unless a pattern holds an upper-case letter
    bool exactMatch = false;
    bool wordMatch = false;
    bool fixedStrings = false;
    bool invert = false;
    bool count = false;
    bool countMatches = false;          // --count-matches: -c counting matches, not lines
    bool onlyMatching = false;
    bool lineNumbers = false;
    bool column = false;                // --column: the byte column of the (first) match
    bool vimgrep = false;               // --vimgrep: a line per match, with name, number and column
    bool byteOffsets = false;
    bool passthru = false;              // --passthru: every line, those that do not match as context
    bool json = false;                  // --json: ripgrep's JSON Lines messages
    bool quiet = false;
    bool noMessages = false;
    bool noWarnings = false;            // no warning about constructs that mean something else in grep
    bool nullData = false;
    bool nullAfterNames = false;        // -0, -Z: a NUL after each file name
    bool lineBuffered = false;
    bool dump = false;
    ListFiles listFiles = ListFiles::None;
    FileNames fileNames = FileNames::ByCount;
    Color color = Color::Never;
    BinaryFiles binaryFiles = BinaryFiles::Binary;
    std::optional<std::uint64_t> maxCount;            // -m
    std::optional<std::uint64_t> after, before, context;  // -A, -B, -C or -NUM (-A and -B win over -C)
    std::optional<std::string> groupSeparator = std::string("--");  // none: --no-group-separator
    std::optional<std::string> label;   // --label: the name of standard input
    unsigned jobs = 0;                  // -j; 0: the number of cores

    // Directories, as ripgrep walks them.
    bool noIgnore = false;              // --no-ignore, -u: .gitignore, .ignore and git's excludes are not read
    bool hidden = false;                // --hidden, -uu: names that begin with '.' are searched too
    std::vector<std::string> globs;     // -g, in command-line order ('!' excludes)
    std::vector<TypeChoice> types;      // -t, -T, in command-line order
    std::optional<std::uint64_t> maxDepth;
    bool listOnly = false;              // --files: print the files that would be searched
    unsigned unrestricted = 0;          // -u given this many times: 1 as --no-ignore, 2 also --hidden

    std::uint64_t AfterContext() const { return after.value_or(context.value_or(0)); }
    std::uint64_t BeforeContext() const { return before.value_or(context.value_or(0)); }
    bool ContextGiven() const { return after || before || context; }
};

enum class Request { Search, Help, Version, TypeList };

// A command line that cannot be run; what() is the complaint, without the
// program name.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A -f file that cannot be read; what() names it and says why.
struct PatternFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses args[1...] (args[0] names the program) into options. Throws
// UsageError or PatternFileError.
Request ParseCommandLine(const std::vector<std::string> &args, Options &options);

extern const char kHelpText[];

}  // namespace grep

#endif
