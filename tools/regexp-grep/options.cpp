// Parsing of regexp-grep's command line: one table of options, each with its
// short and long name and what it sets; the operands are the pattern (unless
// -e gave patterns) and the files.
#include "options.hpp"

#include <functional>
#include <string_view>
#include <utility>

namespace grep {

const char kHelpText[] =
    R"(Usage: regexp-grep [OPTION]... PATTERN [FILE]...
       regexp-grep [OPTION]... -e PATTERN... [FILE]...
Search each FILE (standard input when there is none, or for '-') for lines
that match PATTERN, a regular expression of the regexp library, and print them.
Files are read as UTF-8; bytes that are not valid UTF-8 are kept as they are.
A line is matched without its line feed and without the carriage return of a
CRLF ending; lines are printed exactly as they were read.

Matching:
  -e, --regexp=PATTERN      use PATTERN; may be given several times, a line
                            is selected when any of them matches
  -i, --ignore-case         ignore case (Unicode, Basic Multilingual Plane)
  -x, --line-regexp         the pattern must match the whole line (Exact Match)
  -v, --invert-match        select the lines that do not match
  -r, --replace=TEMPLATE    print TEMPLATE for each selected line instead of the
                            line: \1 to \9 stand for the groups of the match
                            (like sed -n 's/PATTERN/TEMPLATE/p' on the matched
                            part); cannot be combined with -v

Output:
  -c, --count               print only the number of selected lines per file
  -n, --line-number         prefix each line with its line number
  -H, --with-filename       prefix each line with the file name
  -h, --no-filename         never prefix the file name (the default for one file)
  -q, --quiet, --silent     print nothing; exit 0 at the first selected line
  -s, --no-messages         no messages about missing or unreadable files
      --dump                print the automaton of each pattern and exit

Pattern syntax (the library's configuration, set before compiling):
      --special-chars=LIST  the 15 special characters, by role, in the order
                            ^ $ \ . [ - ] * + ? ( ) { } |
      --word-chars=CHARS    the members of \w (and \W)
      --digit-chars=CHARS   the members of \d (and \D)
      --lower-chars=CHARS   the members of \l (and \L)
      --upper-chars=CHARS   the members of \u (and \U)

      --help                print this help and exit
      --version             print the version and exit

Exit status: 0 when a line was selected, 1 when none was, 2 on an error (a bad
pattern or option, a missing or unreadable file); with -q a selected line
gives 0 even after an error.

Examples:
  regexp-grep -n 'TODO|FIXME' src/main.c
  regexp-grep -i -c 'straße' letters.txt
  regexp-grep -r '\2 <\1>' '^([^ ]+@[^ ]+) +(.*)$' addresses.txt
  printf 'xaaab\n' | regexp-grep -r '<\1>' '(a+)b'           # prints <aaa>
  regexp-grep --special-chars='^$%.[-]*+?(){}|' 'a%.b' notes.txt  # % escapes
)";

namespace {

using Setter = std::function<void(Options &)>;
using ValueSetter = std::function<void(Options &, std::string)>;

struct Switch {
    char shortName;  // 0: long form only
    const char *longName;
    Setter set;
};

struct ValueOption {
    char shortName;
    const char *longName;
    ValueSetter set;
};

Setter Enable(bool Options::*flag) {
    return [flag](Options &o) { o.*flag = true; };
}

ValueSetter Store(std::optional<std::string> Options::*value) {
    return [value](Options &o, std::string v) { o.*value = std::move(v); };
}

const Switch kSwitches[] = {
    {'i', "ignore-case", Enable(&Options::ignoreCase)},
    {'x', "line-regexp", Enable(&Options::exactMatch)},
    {'v', "invert-match", Enable(&Options::invert)},
    {'c', "count", Enable(&Options::count)},
    {'n', "line-number", Enable(&Options::lineNumbers)},
    {'H', "with-filename", [](Options &o) { o.fileNames = FileNames::Always; }},
    {'h', "no-filename", [](Options &o) { o.fileNames = FileNames::Never; }},
    {'q', "quiet", Enable(&Options::quiet)},
    {0, "silent", Enable(&Options::quiet)},
    {'s', "no-messages", Enable(&Options::noMessages)},
    {0, "dump", Enable(&Options::dump)},
};

const ValueOption kValueOptions[] = {
    {'e', "regexp", [](Options &o, std::string v) { o.patterns.push_back(std::move(v)); }},
    {'r', "replace", Store(&Options::replacement)},
    {0, "special-chars", Store(&Options::specialChars)},
    {0, "word-chars", Store(&Options::wordChars)},
    {0, "digit-chars", Store(&Options::digitChars)},
    {0, "lower-chars", Store(&Options::lowercaseChars)},
    {0, "upper-chars", Store(&Options::uppercaseChars)},
};

template <class Table>
auto FindShort(const Table &table, char name) -> decltype(&table[0]) {
    for (const auto &entry : table)
        if (entry.shortName == name) return &entry;
    return nullptr;
}

template <class Table>
auto FindLong(const Table &table, std::string_view name) -> decltype(&table[0]) {
    for (const auto &entry : table)
        if (name == entry.longName) return &entry;
    return nullptr;
}

class Parser {
public:
    Parser(int argc, char **argv, Options &options) : m_argc(argc), m_argv(argv), m_options(options) {}

    Request Run() {
        std::vector<std::string> operands;
        bool optionsEnded = false;
        for (m_next = 1; m_next < m_argc;) {
            std::string_view arg = m_argv[m_next++];
            if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
                operands.emplace_back(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--help") {
                return Request::Help;
            } else if (arg == "--version") {
                return Request::Version;
            } else if (arg[1] == '-') {
                Long(arg.substr(2));
            } else {
                ShortCluster(arg.substr(1));
            }
        }
        if (m_options.patterns.empty()) {
            if (operands.empty()) throw UsageError("no pattern given");
            m_options.patterns.push_back(operands.front());
            operands.erase(operands.begin());
        }
        m_options.files = std::move(operands);
        if (m_options.replacement && m_options.invert)
            throw UsageError("-r/--replace cannot be combined with -v/--invert-match");
        return Request::Search;
    }

private:
    void Long(std::string_view body) {
        std::size_t equals = body.find('=');
        std::string_view name = body.substr(0, equals);
        if (const Switch *s = FindLong(kSwitches, name)) {
            if (equals != std::string_view::npos)
                throw UsageError("option '--" + std::string(name) + "' takes no value");
            s->set(m_options);
        } else if (const ValueOption *v = FindLong(kValueOptions, name)) {
            if (equals != std::string_view::npos)
                v->set(m_options, std::string(body.substr(equals + 1)));
            else
                v->set(m_options, Value("--" + std::string(name)));
        } else {
            throw UsageError("unknown option '--" + std::string(name) + "'");
        }
    }

    void ShortCluster(std::string_view cluster) {
        for (std::size_t i = 0; i < cluster.size(); ++i) {
            char name = cluster[i];
            if (const Switch *s = FindShort(kSwitches, name)) {
                s->set(m_options);
            } else if (const ValueOption *v = FindShort(kValueOptions, name)) {
                std::string_view attached = cluster.substr(i + 1);
                v->set(m_options, attached.empty() ? Value(std::string("-") + name) : std::string(attached));
                return;
            } else {
                throw UsageError(std::string("unknown option '-") + name + "'");
            }
        }
    }

    // The next argument, as the value of the option just read.
    std::string Value(const std::string &option) {
        if (m_next >= m_argc) throw UsageError("option '" + option + "' needs a value");
        return m_argv[m_next++];
    }

    int m_argc;
    char **m_argv;
    Options &m_options;
    int m_next = 1;
};

}  // namespace

Request ParseCommandLine(int argc, char **argv, Options &options) {
    return Parser(argc, argv, options).Run();
}

}  // namespace grep
