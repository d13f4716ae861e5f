// Parsing of regexp-grep's command line: one table of switches and one of
// options with a value, each with its short and long name and what it sets;
// the operands are the pattern (unless -e or -f gave patterns) and the files.
#include "options.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "system.hpp"

namespace grep {

// Turns the argument list into a filled Options and a Request that says what to run.
// ParseCommandLine hands both to a Parser, whose Run reads the arguments left to right and gives
// dashed ones to Long or ShortCluster. Those look the name up in the two tables and call the
// setter found there, which writes straight into Options, so where settings conflict the later one
// usually wins. The position m_next is shared, so that an option can take the following argument
// as its value. What depends on the whole line, such as whether the first operand is a pattern, is
// settled after the loop. Complaints leave as exceptions, and the help text is separate from the
// tables, so a new option has to be entered in both.
const char kHelpText[] =
    R"(Usage: regexp-grep [OPTION]... PATTERN [FILE]...
       regexp-grep [OPTION]... -e PATTERN... [FILE]...
       regexp-grep [OPTION]... --files [FILE]...
Search each FILE (standard input when there is none, or for '-') for lines
that match PATTERN, a regular expression of the regexp library, and print them.
A directory is searched recursively, its files in parallel, passing over
hidden files and those that .gitignore and .ignore files name.
Files are read as UTF-8; bytes that are not valid UTF-8 are kept as they are.
A line is matched without its line feed and without the carriage return of a
CRLF ending; lines are printed exactly as they were read.

Matching:
  -e, --regexp=PATTERN      use PATTERN; may be given several times, a line
                            is selected when any of them matches
  -f, --file=FILE           take the patterns from FILE, one a line
  -F, --fixed-strings       the patterns are plain strings, not expressions
  -E, --extended-regexp     accepted for grep's sake; the syntax is the library's
  -i, --ignore-case         ignore case (Unicode, Basic Multilingual Plane)
      --no-ignore-case      do not ignore case (the default)
  -S, --smart-case          ignore case unless a pattern has an upper-case letter
  -w, --word-regexp         a match must be a whole word
  -x, --line-regexp         the pattern must match the whole line (Exact Match)
  -v, --invert-match        select the lines that do not match
  -r, --replace=TEMPLATE    print each selected line with every match replaced
                            by TEMPLATE: \1 to \9 stand for the groups of the
                            match; with -o only the replacements; not with -v.
                            Not grep's -r: directories are searched without it

Output:
  -o, --only-matching       print each match alone on a line
  -c, --count               print only the number of selected lines per file
      --count-matches       print only the number of matches per file
  -l, --files-with-matches  print only the names of files with a selected line
  -L, --files-without-match print only the names of files without one
  -m, --max-count=NUM       stop after NUM selected lines
  -n, --line-number         prefix each line with its line number
      --column              prefix each line with the column of its first match
      --vimgrep             a line per match: name, line number, column, line
  -b, --byte-offset         prefix each line with its byte offset
  -H, --with-filename       prefix each line with the file name
  -h, --no-filename         never prefix the file name (the default for one file)
      --label=LABEL         the name of standard input in the output
  -0, -Z, --null            a NUL after each file name
  -A, --after-context=NUM   print NUM lines after each selected line
  -B, --before-context=NUM  print NUM lines before each selected line
  -C, --context=NUM, -NUM   print NUM lines before and after
      --group-separator=SEP print SEP between groups of context (default --)
      --no-group-separator  print nothing between groups of context
      --passthru            print every line; those not selected as context
      --color[=WHEN]        colour the matches: never, always or auto
      --json                ripgrep's JSON Lines messages for every match
  -z, --null-data           records end with NUL, not with a line feed
  -q, --quiet, --silent     print nothing; exit 0 at the first selected line
  -s, --no-messages         no messages about missing or unreadable files
      --no-warnings         no warnings about grep constructs in a pattern
      --line-buffered       write each line at once
      --dump                print the automaton of each pattern and exit

Files:
  -a, --text                search binary files as text
  -I                        skip binary files (--binary-files=without-match)
      --binary-files=TYPE   binary, text or without-match
      --include=GLOB        search only files whose name matches GLOB
      --exclude=GLOB        skip files that match GLOB
      --exclude-dir=GLOB    skip directories that match GLOB
  -g, --glob=GLOB           in directories, search only what matches GLOB, a
                            glob of .gitignore's syntax ('!GLOB' passes over)
  -t, --type=TYPE           in directories, search only files of TYPE
  -T, --type-not=TYPE       in directories, skip files of TYPE
      --type-list           list the file types and their globs, and exit
      --hidden              search hidden files and directories too
      --no-ignore           do not read .gitignore, .ignore and git's excludes
  -u                        --no-ignore; twice (-uu) also --hidden
      --max-depth=NUM       descend at most NUM directories below an operand
      --files               print the files that would be searched, and exit
  -R, --recursive           accepted for grep's sake; directories are searched
  -j, --threads=NUM         search NUM files at once (default: the cores)

Pattern syntax (the library's configuration, set before compiling):
      --special-chars=LIST  the 15 special characters, by role, in the order
                            ^ $ \ . [ - ] * + ? ( ) { } |
      --word-chars=CHARS    the members of \w (and \W, and the words of -w)
      --digit-chars=CHARS   the members of \d (and \D)
      --lower-chars=CHARS   the members of \l (and \L)
      --upper-chars=CHARS   the members of \u (and \U)

      --help                print this help and exit
  -V, --version             print the version and exit

Exit status: 0 when a line was selected, 1 when none was, 2 on an error (a bad
pattern or option, a missing or unreadable file); with -q a selected line
gives 0 even after an error.

Examples:
  regexp-grep -n 'TODO|FIXME' src/main.c
  regexp-grep -i -c 'straße' letters.txt
  regexp-grep -o -w '\d+' --include='*.log' logs/
  regexp-grep -t py -g '!tests/' 'import \w+' .
  regexp-grep -r '\2 <\1>' '^([^ ]+@[^ ]+) +(.*)$' addresses.txt
  printf 'xaaab\n' | regexp-grep -r '<\1>' '(a+)b'           # prints x<aaa>
  regexp-grep --special-chars='^$%.[-]*+?(){}|' 'a%.b' notes.txt  # % escapes
)";

namespace {

using Setter = std::function<void(Options &)>;
using ValueSetter = std::function<void(Options &, std::string)>;

// An option without a value. FindShort and FindLong search a table of these, and the parser calls
// set on the caller's Options.
struct Switch {
    char shortName;  // 0: long form only
    // Null for an entry that has a short form only, such as -Z, -I and -u; FindLong skips those
    // before comparing.
    const char *longName;
    Setter set;
};

// An option with a value, found in the same way as a Switch. The setter receives the value as
// text, checks it where it must, and throws UsageError on a bad one.
struct ValueOption {
    char shortName;
    const char *longName;
    ValueSetter set;
    const char *implied = nullptr;  // the value of a long form given without '=' (its value is optional)
};

// The returned setter holds a pointer to a member, not to an object, so one table entry serves
// whatever Options it is later called with. It can turn a flag on but not off; switches that clear
// a flag have their own lambda in the table.
Setter Enable(bool Options::*flag) {
    return [flag](Options &o) { o.*flag = true; };
}

// Giving the option again replaces the earlier value. The optional tells an empty value from none:
// --replace= stores an empty template, which still counts as a replacement in Run's checks.
ValueSetter Store(std::optional<std::string> Options::*value) {
    return [value](Options &o, std::string v) { o.*value = std::move(v); };
}

// Repeated options add up, in command-line order and with duplicates kept.
ValueSetter Append(std::vector<std::string> Options::*list) {
    return [list](Options &o, std::string v) { (o.*list).push_back(std::move(v)); };
}

// Adds the lines of text as patterns (a final line feed ends the last one).
void AddPatterns(Options &o, std::string_view text) {
    // Set for the operand pattern too, as Run comes through here with it.
    o.patternsGiven = true;
    for (;;) {
        // Without a line feed the result is npos, and substr(0, npos) is then the whole rest. Thus
        // "a\nb" gives a and b, and "a\n\n" gives a and an empty pattern. An empty text gives one
        // empty pattern, so -e '' is a pattern and not the absence of one.
        std::size_t feed = text.find('\n');
        o.patterns.emplace_back(text.substr(0, feed));
        if (feed == std::string_view::npos) return;
        text.remove_prefix(feed + 1);
        // Stops after a final line feed; otherwise "a\n" would add an empty second pattern.
        if (text.empty()) return;
    }
}

// Reads the whole file before any pattern is added, so a failed read adds none. The name "-"
// stands for standard input, descriptor 0.
void AddPatternFile(Options &o, const std::string &name) {
    const int fd = name == "-" ? 0 : OpenForReading(name);
    if (fd < 0) throw PatternFileError(name + ": " + std::strerror(errno));
    std::string text;
    const bool read = ReadAll(fd, text);
    // Saved at once, because CloseFile may change errno before the message is built.
    const int error = errno;
    // Descriptor 0 is left open, as it was not opened here.
    if (fd != 0) CloseFile(fd);
    if (!read) throw PatternFileError(name + ": " + std::strerror(error));
    // Set even for an empty file, so that the first operand stays a file name and is not taken as
    // the pattern.
    o.patternsGiven = true;
    // AddPatterns would turn an empty text into one empty pattern, whereas an empty file must give
    // none.
    if (!text.empty()) AddPatterns(o, text);
}

// A non-negative number, as the value of `option`.
std::uint64_t Number(const std::string &value, const char *what) {
    // Builds the number digit by digit. A sign, a space or any other character makes the value
    // invalid, as does an empty string.
    std::uint64_t n = 0;
    bool valid = !value.empty();
    for (char c : value) {
        // The bound is tested before the multiplication, so n * 10 + 9 can't overflow. It is
        // 1844674407370955160, which makes 18446744073709551609 the largest number accepted; the
        // six values above it that the type could still hold are refused as well.
        if (c < '0' || c > '9' || n > (UINT64_MAX - 9) / 10) {
            valid = false;
            break;
        }
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (!valid) throw UsageError(value + ": invalid " + what + " argument");
    return n;
}

// The text is converted when the option is met, so a bad number is reported even if a later use of
// the option would replace it. The setter keeps the pointer what, not a copy of the text: pass a
// string literal or something that lives as long as the table.
ValueSetter StoreNumber(std::optional<std::uint64_t> Options::*field, const char *what) {
    return [field, what](Options &o, std::string v) { o.*field = Number(v, what); };
}

// One of the names, as the value of `option`; the index of the name.
template <std::size_t N>
std::size_t Choice(const std::string &value, const char *option, const char *const (&names)[N]) {
    // Names must match exactly, without abbreviations. The callers use the index to pick from a
    // parallel list or an enum, so the order of names matters to them.
    for (std::size_t i = 0; i < N; ++i)
        if (value == names[i]) return i;
    throw UsageError("invalid argument '" + value + "' for '--" + option + "'");
}

// The two arrays run in parallel: "force" is at index 7, and colors[7] is Color::Always. Add a
// synonym to both at the same position.
void SetColor(Options &o, const std::string &v) {
    const char *const names[] = {"never", "always", "auto", "no", "yes", "tty", "none", "force", "if-tty"};
    const Color colors[] = {Color::Never, Color::Always, Color::Auto, Color::Never, Color::Always,
                            Color::Auto,  Color::Never,  Color::Always, Color::Auto};
    o.color = colors[Choice(v, "color", names)];
}

// The index is cast directly, so names must stay in the order of the BinaryFiles enumerators:
// "without-match" is at index 2, as is WithoutMatch.
void SetBinaryFiles(Options &o, const std::string &v) {
    const char *const names[] = {"binary", "text", "without-match"};
    o.binaryFiles = static_cast<BinaryFiles>(Choice(v, "binary-files", names));
}

// Both -t and -T append to the one list, with wanted telling them apart, so their order relative
// to each other is kept.
ValueSetter AddType(bool wanted) {
    return [wanted](Options &o, std::string v) { o.types.push_back({std::move(v), wanted}); };
}

// As with AddType, --include and --exclude share one list to keep their mutual order.
ValueSetter AddNameGlob(bool include) {
    return [include](Options &o, std::string v) { o.nameGlobs.push_back({std::move(v), include}); };
}

// For options that are accepted without effect; an entry is still needed, or the parser would call
// them unknown.
Setter Nothing() {
    return [](Options &) {};
}

// The setters are std::function objects built during static initialization, so the parser must not
// run from another file's static initializer. Switches that exclude each other write both fields:
// -i clears smartCase and -S clears ignoreCase, so the last one given decides. --help, --version
// and --type-list are absent because Run handles them itself.
const Switch kSwitches[] = {
    {'i', "ignore-case", [](Options &o) { o.ignoreCase = true, o.smartCase = false; }},
    {0, "no-ignore-case", [](Options &o) { o.ignoreCase = false, o.smartCase = false; }},
    {'S', "smart-case", [](Options &o) { o.smartCase = true, o.ignoreCase = false; }},
    {'x', "line-regexp", Enable(&Options::exactMatch)},
    {'w', "word-regexp", Enable(&Options::wordMatch)},
    {'F', "fixed-strings", Enable(&Options::fixedStrings)},
    {'E', "extended-regexp", Nothing()},
    {'v', "invert-match", Enable(&Options::invert)},
    {'c', "count", Enable(&Options::count)},
    {0, "count-matches", [](Options &o) { o.count = o.countMatches = true; }},
    {'o', "only-matching", Enable(&Options::onlyMatching)},
    {'l', "files-with-matches", [](Options &o) { o.listFiles = ListFiles::Matching; }},
    {'L', "files-without-match", [](Options &o) { o.listFiles = ListFiles::NonMatching; }},
    {'n', "line-number", Enable(&Options::lineNumbers)},
    {0, "column", [](Options &o) { o.column = o.lineNumbers = true; }},
    {0, "vimgrep", [](Options &o) { o.vimgrep = o.column = o.lineNumbers = true; }},
    {'b', "byte-offset", Enable(&Options::byteOffsets)},
    {'H', "with-filename", [](Options &o) { o.fileNames = FileNames::Always; }},
    {'h', "no-filename", [](Options &o) { o.fileNames = FileNames::Never; }},
    {'0', "null", Enable(&Options::nullAfterNames)},
    {'Z', nullptr, Enable(&Options::nullAfterNames)},
    {0, "no-group-separator", [](Options &o) { o.groupSeparator.reset(); }},
    {0, "passthru", Enable(&Options::passthru)},
    {0, "json", Enable(&Options::json)},
    {'z', "null-data", Enable(&Options::nullData)},
    {'a', "text", [](Options &o) { o.binaryFiles = BinaryFiles::Text; }},
    {'I', nullptr, [](Options &o) { o.binaryFiles = BinaryFiles::WithoutMatch; }},
    {'q', "quiet", Enable(&Options::quiet)},
    {0, "silent", Enable(&Options::quiet)},
    {'s', "no-messages", Enable(&Options::noMessages)},
    {0, "no-warnings", Enable(&Options::noWarnings)},
    {0, "line-buffered", Enable(&Options::lineBuffered)},
    {0, "dump", Enable(&Options::dump)},
    {0, "hidden", Enable(&Options::hidden)},
    {0, "no-ignore", Enable(&Options::noIgnore)},
    {'u', nullptr, [](Options &o) { ++o.unrestricted; }},
    {0, "files", Enable(&Options::listOnly)},
    {'R', "recursive", Nothing()},
};

// An entry with a fourth member may stand without a value in its long form: --color alone means
// --color=auto. The same initialization rule holds as for the switches.
const ValueOption kValueOptions[] = {
    {'e', "regexp", [](Options &o, std::string v) { AddPatterns(o, v); }},
    {'f', "file", [](Options &o, std::string v) { AddPatternFile(o, v); }},
    {'r', "replace", Store(&Options::replacement)},
    {'m', "max-count", StoreNumber(&Options::maxCount, "max count")},
    {'A', "after-context", StoreNumber(&Options::after, "context length")},
    {'B', "before-context", StoreNumber(&Options::before, "context length")},
    {'C', "context", StoreNumber(&Options::context, "context length")},
    {'j', "threads", [](Options &o, std::string v) {
         std::uint64_t n = Number(v, "thread count");
         // Zero is refused because jobs == 0 already means the number of cores. The upper limit
         // also makes the narrowing to unsigned below lossless.
         if (n == 0 || n > 1024) throw UsageError(v + ": invalid thread count argument");
         o.jobs = static_cast<unsigned>(n);
     }},
    {'g', "glob", Append(&Options::globs)},
    {'t', "type", AddType(true)},
    {'T', "type-not", AddType(false)},
    {0, "max-depth", StoreNumber(&Options::maxDepth, "depth")},
    {0, "group-separator", [](Options &o, std::string v) { o.groupSeparator = std::move(v); }},
    {0, "label", Store(&Options::label)},
    {0, "color", SetColor, "auto"},
    {0, "colour", SetColor, "auto"},
    {0, "binary-files", SetBinaryFiles},
    {0, "include", AddNameGlob(true)},
    {0, "exclude", AddNameGlob(false)},
    {0, "exclude-dir", Append(&Options::excludeDir)},
    {0, "special-chars", Store(&Options::specialChars)},
    {0, "word-chars", Store(&Options::wordChars)},
    {0, "digit-chars", Store(&Options::digitChars)},
    {0, "lower-chars", Store(&Options::lowercaseChars)},
    {0, "upper-chars", Store(&Options::uppercaseChars)},
};

// Gives a pointer into the table, or null when nothing matches; the return type follows the
// table's entry type. The name must not be 0, which would match the first entry that has a long
// form only.
template <class Table>
auto FindShort(const Table &table, char name) -> decltype(&table[0]) {
    for (const auto &entry : table)
        if (entry.shortName == name) return &entry;
    return nullptr;
}

// Needs the full name: a prefix such as --colo finds nothing. The null test comes first because a
// string_view can't be compared with a null pointer.
template <class Table>
auto FindLong(const Table &table, std::string_view name) -> decltype(&table[0]) {
    for (const auto &entry : table)
        if (entry.longName && name == entry.longName) return &entry;
    return nullptr;
}

// Parses one command line. It keeps references to the arguments and the options, so both must
// outlive it.
class Parser {
public:
    Parser(const std::vector<std::string> &args, Options &options) : m_args(args), m_options(options) {}

    // Returns at once on a request for help, the version or the type list: later arguments are not
    // read and the checks after the loop are skipped. An error in an earlier argument is still
    // thrown first.
    Request Run() {
        std::vector<std::string> operands;
        bool optionsEnded = false;
        for (m_next = 1; m_next < m_args.size();) {
            // m_next moves on before the argument is examined, so it already points at a possible
            // value when Long or ShortCluster calls Value. The view stays valid because m_args is
            // not changed.
            std::string_view arg = m_args[m_next++];
            // The size test makes an empty argument an operand and guards the reading of arg[1]
            // further down.
            if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
                operands.emplace_back(arg);
            } else if (arg == "--") {
                // Everything after this is an operand, a second "--" included. A "--" that follows
                // an option in need of a value never gets here, since Value has consumed it.
                optionsEnded = true;
            } else if (arg == "--help") {
                return Request::Help;
            } else if (arg == "--version" || arg == "-V") {
                return Request::Version;
            } else if (arg == "--type-list") {
                return Request::TypeList;
            } else if (arg[1] == '-') {
                Long(arg.substr(2));
            } else {
                ShortCluster(arg.substr(1));
            }
        }
        Options &o = m_options;
        // Decided only after all arguments are read, because -e or -f may follow the operands: in
        // "notes.txt -e x" the operand is a file. With --files no pattern is needed, so all the
        // operands are files.
        if (!o.patternsGiven && !o.listOnly) {
            if (operands.empty()) throw UsageError("no pattern given");
            AddPatterns(o, operands.front());
            operands.erase(operands.begin());
        }
        o.files = std::move(operands);
        // The |= keeps a --no-ignore or --hidden given by name when -u is absent or given once.
        o.noIgnore |= o.unrestricted >= 1;
        o.hidden |= o.unrestricted >= 2;
        // Checked here and not in the setters, so that the order of the options does not matter.
        if (o.replacement && o.invert) throw UsageError("-r/--replace cannot be combined with -v/--invert-match");
        // --count-matches needs no test of its own, as its switch sets count too.
        if (o.json && (o.count || o.listFiles != ListFiles::None || o.listOnly))
            throw UsageError("--json cannot be combined with -c, --count-matches, -l, -L or --files");
        return Request::Search;
    }

private:
    // Takes the argument without its two dashes. Switches are looked up first, then options with a
    // value.
    void Long(std::string_view body) {
        // The first '=' divides name and value, so "regexp=a=b" gives the value "a=b". Without
        // one, equals is npos and the name is the whole body.
        std::size_t equals = body.find('=');
        std::string_view name = body.substr(0, equals);
        if (const Switch *s = FindLong(kSwitches, name)) {
            if (equals != std::string_view::npos)
                throw UsageError("option '--" + std::string(name) + "' takes no value");
            s->set(m_options);
        } else if (const ValueOption *v = FindLong(kValueOptions, name)) {
            // A value after '=' may be empty. An implied value is used without looking at the next
            // argument, so in "--color always" the word always becomes an operand; other options
            // take the next argument.
            if (equals != std::string_view::npos)
                v->set(m_options, std::string(body.substr(equals + 1)));
            else if (v->implied)
                v->set(m_options, v->implied);
            else
                v->set(m_options, Value("--" + std::string(name)));
        } else {
            throw UsageError("unknown option '--" + std::string(name) + "'");
        }
    }

    // Handles the letters after a single dash from left to right: "-nm5" sets lineNumbers, then
    // maxCount to 5.
    void ShortCluster(std::string_view cluster) {
        for (std::size_t i = 0; i < cluster.size(); ++i) {
            char name = cluster[i];
            // Zero is left out because -0 is a switch of its own. It still counts as a digit
            // inside a number: "-10" is a context of 10, but "-01" is -0 followed by a context of
            // 1.
            if (name >= '1' && name <= '9') {  // -NUM: the context, as -C NUM
                std::size_t end = cluster.find_first_not_of("0123456789", i);
                // When the digits reach the end of the cluster, end is npos and end - i is a huge
                // count, which substr cuts to what is there.
                std::string digits(cluster.substr(i, end - i));
                m_options.context = Number(digits, "context length");
                // Stops on the last digit, since the loop's ++i follows. In "12n", end is 2 and i
                // becomes 1, so the next round reads n.
                i = (end == std::string_view::npos ? cluster.size() : end) - 1;
            } else if (const Switch *s = FindShort(kSwitches, name)) {
                s->set(m_options);
            } else if (const ValueOption *v = FindShort(kValueOptions, name)) {
                // The rest of the cluster is the value, even if it looks like more options, and an
                // '=' in it is part of the value. If nothing is left, the next argument is taken.
                std::string_view attached = cluster.substr(i + 1);
                std::string value = attached.empty() ? Value(std::string("-") + name) : std::string(attached);
                // Runs before the template is stored. The long form --replace does not pass
                // through here, which is why the message can offer it as the way out.
                if (name == 'r') RefuseRecursiveHabit(attached, value);
                v->set(m_options, value);
                // The value has used up the cluster, so no letters remain to be read.
                return;
            } else {
                throw UsageError(std::string("unknown option '-") + name + "'");
            }
        }
    }

    // grep's '-rn' (recursive, numbered) would take 'n' as the template here:
    // a template made only of option letters, attached to -r or given as a
    // separate option ('-r -n'), is refused with what -r means here and how
    // to give such a template.
    static void RefuseRecursiveHabit(std::string_view attached, const std::string &value) {
        std::string_view letters = attached;
        if (attached.empty()) {
            // A separate template is suspect only if it looks like an option: "-r foo" passes,
            // though f and o are option letters, while "-r -n" goes on to the test below.
            if (value.size() < 2 || value[0] != '-') return;
            letters = std::string_view(value).substr(1);
        }
        // One character that is not an option letter is enough to accept the template. Digits are
        // tested apart because 0 is in the switch table; "-r0" thus stays a valid template.
        for (char c : letters)
            if ((c >= '0' && c <= '9') || (!FindShort(kSwitches, c) && !FindShort(kValueOptions, c))) return;
        // Rebuilds what the user typed, joined or separate, for the message.
        std::string written = attached.empty() ? "-r " + value : "-r" + value;
        throw UsageError("'" + written + "': -r is the replacement template here, not grep's recursive search " +
                         "(a directory is searched without an option); to replace matches with '" + value +
                         "', write --replace='" + value + "'");
    }

    // The next argument, as the value of the option just read.
    std::string Value(const std::string &option) {
        // The argument is taken whatever it looks like, so "-e -n" searches for the text -n.
        // Advancing m_next keeps Run from reading it again as an option or operand.
        if (m_next >= m_args.size()) throw UsageError("option '" + option + "' needs a value");
        return m_args[m_next++];
    }

    const std::vector<std::string> &m_args;
    Options &m_options;
    // Index of the first argument not yet consumed; Run and Value both advance it.
    std::size_t m_next = 1;
};

}  // namespace

// Pass a newly made Options: lists are appended to, and a patternsGiven already set would turn the
// pattern operand into a file. If this throws, options keeps whatever was set before the error.
Request ParseCommandLine(const std::vector<std::string> &args, Options &options) {
    return Parser(args, options).Run();
}

}  // namespace grep
