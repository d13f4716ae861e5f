// regexp-grep end to end: a table of command lines with their standard
// input, fixture files, exact outputs and exit status; lines far longer than
// the tool's read blocks; a pipe that stays open; a tree searched by one
// thread and by several; the help and the manual page.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "regexp.h"
#include "tool_runner.h"

namespace {

// One row of the table below: what the tool is given, then what it must give back. It is an
// aggregate filled by position, so a new field or another order of fields changes the meaning of
// each row. The three strings for input and outputs are std::string so that they can hold NUL
// bytes; such a row passes the length explicitly, as std::string("a\0b\na\n", 6) does, since a
// bare literal would be cut at the first NUL.
struct Case {
    // Also the source of the test's name through TestName, which turns punctuation and blanks into
    // '_'. Two descriptions that differ only in those would give the same name, and googletest
    // demands unique ones.
    const char *name;
    // Without the program's name. No shell stands between, so a pattern such as "a**" is written
    // as the tool receives it, with only C++ escapes added.
    std::vector<std::string> args;
    std::string input;  // standard input
    // Relative name to content, written afresh for each run; {} leaves the directory empty, as the
    // rows for a missing file need.
    std::map<std::string, std::string> files;
    // The whole of standard output, compared byte by byte. A last input line without a line feed
    // is still printed with one: "abc" gives "abc\n".
    std::string out;
    std::string err;
    // In these rows 0 stands for a match, 1 for none and 2 for an error. An error outweighs a
    // match (a missing file beside a match is 2), except with -q, where the match gives 0 although
    // the message is still printed.
    int status;
};

// Must stay above kCases: objects with dynamic initialization are set up in their order within a
// file, and the rows copy this map. "alpha" is found in both files, as a whole line in one and as
// part of "alphabet" in the other.
const std::map<std::string, std::string> kTwoFiles{{"one.txt", "alpha\nbeta\n"}, {"two.txt", "gamma\nalphabet\n"}};

// An array, not a std::string, so a row that puts a message before it must wrap that message in
// std::string; two character arrays cannot be added.
const char kUsage[] =
    "Usage: regexp-grep [OPTION]... PATTERN [FILE]...\nTry 'regexp-grep --help' for more information.\n";

// The refusal of grep's -rX habit, as the tool words it, then the usage.
std::string Refusal(const std::string &written, const std::string &templ) {
    // The parameter written is the option as the user typed it, templ the part that would have
    // been taken as the template. For "-rn" they are "-rn" and "n", so the advice ends in
    // --replace='n'; for "-r -n" the template is the next argument, "-n".
    return "regexp-grep: '" + written + "': -r is the replacement template here, not grep's recursive search (a "
           "directory is searched without an option); to replace matches with '" + templ + "', write --replace='" +
           templ + "'\n" + kUsage;
}

// Some literals are split, as in "a\xff" "b", because a \x escape takes in every hexadecimal digit
// after it, and "\xffb" would be one escape. In the pattern errors the pattern is indented by two
// blanks, so a caret under position n has n + 2 characters before it: "ab(c" is read to its end,
// four characters, and the caret follows six blanks. Tabs of the pattern are repeated in that
// line, and a character beyond the BMP counts once.
const Case kCases[] = {
    // Selection.
    {"prints matching lines", {"b"}, "abc\nxyz\nb\n", {}, "abc\nb\n", "", 0},
    {"no match is status 1", {"q"}, "abc\n", {}, "", "", 1},
    {"invert", {"-v", "b"}, "abc\nxyz\nb\n", {}, "xyz\n", "", 0},
    {"count", {"-c", "b"}, "abc\nxyz\nb\n", {}, "2\n", "", 0},
    {"count of nothing", {"-c", "q"}, "abc\n", {}, "0\n", "", 1},
    {"line numbers", {"-n", "b"}, "abc\nxyz\nb\n", {}, "1:abc\n3:b\n", "", 0},
    {"exact match", {"-x", "ab"}, "ab\nabc\nxab\n", {}, "ab\n", "", 0},
    {"ignore case", {"-i", "straße"}, "STRASSE\nSTRAẞE\nStraße\n", {}, "STRAẞE\nStraße\n", "", 0},
    {"ignore case, Greek", {"-i", "^σ+$"}, "ΣΣ\nσς\nΣa\n", {}, "ΣΣ\nσς\n", "", 0},
    // The bytes searched first hold every form that folds alike, and a part
    // of a literal that has bytes of its own.
    {"ignore case, forms beyond ASCII", {"-i", "socket|thread"}, "\u017focket\nsoc\u212aet\nSOCKET\nsocks\nTHRE\n", {},
     "\u017focket\nsoc\u212aet\nSOCKET\n", "", 0},
    {"half of a pair in the pattern", {"-o", "x\\xD83D|zz"}, "x\U0001F600\nxy\n", {}, "x\U0001F600\n", "", 0},
    {"an invalid byte after a literal in the pattern", {"-n", "foo\xff"}, "foo\xff\nfoo\n", {}, "1:foo\xff\n", "", 0},
    {"several patterns", {"-e", "^a", "-e", "z$"}, "abc\nxyz\nmid\n", {}, "abc\nxyz\n", "", 0},
    {"clustered options and attached value", {"-nve^a"}, "abc\nxyz\n", {}, "2:xyz\n", "", 0},
    {"long options", {"--count", "--regexp=y", "--invert-match"}, "abc\nxyz\n", {}, "1\n", "", 0},
    {"options after operands", {"b", "-n"}, "abc\n", {}, "1:abc\n", "", 0},
    {"double dash ends options", {"--", "-a"}, "x-a\nxa\n", {}, "x-a\n", "", 0},
    {"quiet with a match", {"-q", "b"}, "abc\n", {}, "", "", 0},
    {"quiet without a match", {"-q", "q"}, "abc\n", {}, "", "", 1},

    // Files and names.
    {"several files are named", {"alpha", "one.txt", "two.txt"}, "", kTwoFiles, "one.txt:alpha\ntwo.txt:alphabet\n", "", 0},
    {"no names", {"-h", "alpha", "one.txt", "two.txt"}, "", kTwoFiles, "alpha\nalphabet\n", "", 0},
    {"names for one file", {"-H", "-n", "beta", "one.txt"}, "", kTwoFiles, "one.txt:2:beta\n", "", 0},
    {"count per file", {"-c", "alpha", "one.txt", "two.txt"}, "", kTwoFiles, "one.txt:1\ntwo.txt:1\n", "", 0},
    {"dash is standard input", {"-H", "a", "-", "one.txt"}, "stdin a\n", kTwoFiles,
     "(standard input):stdin a\none.txt:alpha\none.txt:beta\n", "", 0},
    {"missing file", {"a", "missing.txt"}, "", {}, "", "regexp-grep: missing.txt: No such file or directory\n", 2},
    {"missing file beside a match", {"alpha", "missing.txt", "one.txt"}, "", kTwoFiles, "one.txt:alpha\n",
     "regexp-grep: missing.txt: No such file or directory\n", 2},
    {"missing file, no messages", {"-s", "a", "missing.txt"}, "", {}, "", "", 2},
    {"missing file, quiet with a match", {"-q", "alpha", "missing.txt", "one.txt"}, "", kTwoFiles, "",
     "regexp-grep: missing.txt: No such file or directory\n", 0},
    {"directory is searched", {"a", "."}, "", {{"d/x.txt", "a\n"}, {"y.txt", "b\na\n"}}, "./d/x.txt:a\n./y.txt:a\n",
     "", 0},
    {"empty file", {"a", "empty.txt"}, "", {{"empty.txt", ""}}, "", "", 1},
    {"empty file counted", {"-c", "a", "empty.txt"}, "", {{"empty.txt", ""}}, "0\n", "", 1},

    // Line endings and bytes.
    {"last line without a line feed", {"c"}, "abc", {}, "abc\n", "", 0},
    {"CRLF keeps the CR; $ holds before it", {"c$"}, "abc\r\nabd\r\n", {}, "abc\r\n", "", 0},
    {"lone CR stays in the text", {"c.$"}, "abc\rx\nabc\r", {}, "abc\r\n", "", 0},
    {"invalid UTF-8 passes unchanged", {"a.b"}, "a\xff" "b\n\xc3(\n\xe2\x82" "a\xc0" "b\n", {},
     "a\xff" "b\n\xe2\x82" "a\xc0" "b\n", "", 0},
    {"invalid byte in the pattern", {"\xfe"}, "x\xfey\nxy\n", {}, "x\xfey\n", "", 0},
    {"empty lines", {"-n", "^$"}, "\n\na\n\n", {}, "1:\n2:\n4:\n", "", 0},

    // NUL is an ordinary character of a line searched as text.
    {"NUL does not cut a line", {"-a", "-x", "a"}, std::string("a\0b\na\n", 6), {}, "a\n", "", 0},
    {"NUL matched by its escape", {"-a", "-c", "a\\x0000b"}, std::string("a\0b\nab\n", 7), {}, "1\n", "", 0},
    {"line feed inside a record of -z", {"-z", "-x", "a\\nb"}, std::string("a\nb\0a\0", 6), {}, std::string("a\nb\0", 4), "", 0},
    {"binary standard input", {"b"}, std::string("a\0b\n", 4), {}, "", "regexp-grep: (standard input): binary file matches\n",
     0},

    // Words, fixed strings and pattern files.
    {"words of the configured word characters", {"-o", "-w", "--word-chars=ab", "b+"}, "abb cbb\n", {}, "bb\n", "", 0},
    {"fixed strings escape the configured escape", {"-F", "--special-chars=^$%.[-]*+?(){}|", "a%.b"}, "a%.b\na.b\n",
     {}, "a%.b\n", "", 0},
    {"an empty pattern file matches nothing", {"-c", "-f", "none.txt"}, "a\n", {{"none.txt", ""}}, "0\n", "", 1},
    {"a missing pattern file", {"-f", "none.txt"}, "a\n", {}, "", "regexp-grep: none.txt: No such file or directory\n",
     2},
    {"a pattern with a line feed is two", {"-c", "a\nb"}, "a\nb\nc\n", {}, "2\n", "", 0},

    // Directories, in the order of their names.
    {"directory order", {"-n", "x", "d", "top.txt"}, "",
     {{"d/b/2.txt", "x\n"}, {"d/a.txt", "x\n"}, {"d/b/1.txt", "x\n"}, {"d/c.txt", "y\n"}, {"top.txt", "x\n"}},
     "d/a.txt:1:x\nd/b/1.txt:1:x\nd/b/2.txt:1:x\ntop.txt:1:x\n", "", 0},
    {"directory with a slash", {"-l", "x", "d/"}, "", {{"d/a.txt", "x\n"}}, "d/a.txt\n", "", 0},
    {"names beyond ASCII", {"-i", "\u00e9t\u00e9", "."}, "", {{"\u00e9t\u00e9/\u0161.txt", "\u00c9T\u00c9\n"}},
     "./\u00e9t\u00e9/\u0161.txt:\u00c9T\u00c9\n", "", 0},
    {"count over a directory", {"-c", "x", "d"}, "", {{"d/a.txt", "x\n"}}, "d/a.txt:1\n", "", 0},
    {"quiet over a directory", {"-q", "x", "d"}, "", {{"d/a.txt", "no\n"}, {"d/b.txt", "x\n"}}, "", "", 0},

    // Replacement.
    {"replace", {"-r", "<\\1>", "(a+)b"}, "xaaab\nbb\n", {}, "x<aaa>\n", "", 0},
    {"replace every match", {"-r", "<\\1>", "(a+)b"}, "abaabxab\n", {}, "<a><aa>x<a>\n", "", 0},
    {"replace, only the replacements", {"-o", "-n", "-r", "<\\1>", "(a+)b"}, "abaabx\n", {}, "1:<a>\n1:<aa>\n", "", 0},
    {"replace, long form with groups", {"--replace", "\\2 <\\1>", "^(\\w+@\\w+) +(.*)$"},
     "ann@host Ann Lee\nnot an address\n", {}, "Ann Lee <ann@host>\n", "", 0},
    {"replace keeps CRLF and prefixes", {"-n", "-r=\\1=", "(b)"}, "abc\r\nxyz\r\n", {}, "1:a=b=c\r\n", "", 0},
    {"replace restores invalid bytes", {"-r", "[\\1]", "(.)b"}, "\xff" "b\n", {}, "[\xff]\n", "", 0},
    {"replace uses the first pattern that matches", {"-r", "<\\1>", "-e", "(x)", "-e", "(a)"}, "abc\nxa\n", {},
     "<a>bc\n<x>a\n", "", 0},
    {"no color to a file with auto", {"--color=auto", "a"}, "xab\n", {}, "xab\n", "", 0},
    {"replace colored", {"--color=always", "-r", "<\\1>", "(a+)b"}, "xab\n", {}, "x\33[01;31m\33[K<a>\33[m\33[K\n", "",
     0},
    {"replace counted", {"-c", "-r", "\\1", "(a)"}, "a\nb\na\n", {}, "2\n", "", 0},

    // Configuration.
    {"special characters moved", {"--special-chars=^$%.[-]*+?(){}|", "a%.c"}, "abc\na.c\n", {}, "a.c\n", "", 0},
    {"special characters of wrong size", {"--special-chars", "^$", "a"}, "a\n", {}, "",
     "regexp-grep: --special-chars: Special character list is of wrong size!\n", 2},
    {"digit class", {"--digit-chars=01", "^\\d+$"}, "0110\n012\n", {}, "0110\n", "", 0},
    {"word class", {"--word-chars", "ab", "^\\w+$"}, "abba\nabc\n", {}, "abba\n", "", 0},
    {"lower and upper classes", {"--lower-chars=é", "--upper-chars=É", "^\\l\\u$"}, "éÉ\neE\n", {}, "éÉ\n", "", 0},
    {"dump", {"--dump", "-x", "a+?"}, "", {},
     "Automaton flags: Exact Match\t  Start Node: 01\n\n"
     "Node: 01,  Next: 03,  Min. Target Length: 1,  Type: CCharNode\n\tValue: 'a'\n"
     "Node: 02,  Next: 04,  Min. Target Length: 0,  Type: CJoinNode\n"
     "Node: 03,  Next: 04,  Min. Target Length: 0,  Type: CForkNode\n"
     "\tAlternate branch: 01\tFork Type: LOOP_ALT\n"
     "Node: 04,  Next: 00,  Min. Target Length: 0,  Type: CEolNode\n",
     "", 0},
    {"dump with options", {"--dump", "-i", "-x", "é"}, "", {},
     "Automaton flags: Ignore Case, Exact Match\t  Start Node: 01\n\n"
     "Node: 01,  Next: 02,  Min. Target Length: 1,  Type: CCharNode\n\tValue: 'é'\n"
     "Node: 02,  Next: 00,  Min. Target Length: 0,  Type: CEolNode\n",
     "", 0},

    // Pattern errors, with a caret under the place where the library stopped reading, or under the
    // character at fault for an unexpected character and a bad hexadecimal digit (none when the library
    // names no place, as for a pattern too large).
    {"unclosed group", {"ab(c"}, "", {}, "", "regexp-grep: bad pattern: Missing ')'\n  ab(c\n      ^\n", 2},
    {"superfluous parenthesis", {"ab)c"}, "", {}, "",
     "regexp-grep: bad pattern: superfluous parenthesis in regular expression\n  ab)c\n    ^\n", 2},
    {"quantifier after a quantifier", {"a**"}, "", {}, "",
     "regexp-grep: bad pattern: Unexpected character: '*' found (missing escape?)\n  a**\n    ^\n", 2},
    {"caret counts characters and keeps tabs", {"é\tx{2,1}"}, "", {}, "",
     "regexp-grep: bad pattern: invalid upper limit\n  é\tx{2,1}\n   \t      ^\n", 2},
    {"caret counts a surrogate pair once", {"\U0001F600("}, "", {}, "",
     "regexp-grep: bad pattern: Missing ')'\n  \U0001F600(\n    ^\n", 2},
    {"error in the second pattern", {"-e", "a", "-e", "[b"}, "", {}, "",
     "regexp-grep: bad pattern: no end of set (']') character\n  [b\n    ^\n", 2},
    {"too large", {"(a{65535}){7}"}, "a\n", {}, "",
     "regexp-grep: bad pattern: Cannot REALLOC() enough memory! (the pattern is too large for the library's "
     "limits)\n  (a{65535}){7}\n",
     2},
    {"largest bound", {"^a{65535}$"}, std::string(65535, 'a') + "\n", {}, std::string(65535, 'a') + "\n", "", 0},
    {"error while dumping prints no dump", {"--dump", "(a"}, "", {}, "",
     "regexp-grep: bad pattern: Missing ')'\n  (a\n    ^\n", 2},
    {"caret under an unexpected character", {"ab**cd"}, "", {}, "",
     "regexp-grep: bad pattern: Unexpected character: '*' found (missing escape?)\n  ab**cd\n     ^\n", 2},
    {"caret under a bad hexadecimal digit", {"\\x4G00"}, "", {}, "",
     "regexp-grep: bad pattern: illegal hexadecimal spec.\n  \\x4G00\n     ^\n", 2},
    {"caret after too few hexadecimal digits", {"a\\x41"}, "", {}, "",
     "regexp-grep: bad pattern: illegal hexadecimal spec.\n  a\\x41\n       ^\n", 2},
    {"caret after a hexadecimal escape without digits", {"\\x"}, "", {}, "",
     "regexp-grep: bad pattern: illegal hexadecimal spec.\n  \\x\n    ^\n", 2},
    {"caret with another escape character", {"--special-chars=^$%.[-]*+?(){}|", "a%x"}, "", {}, "",
     "regexp-grep: bad pattern: illegal hexadecimal spec.\n  a%x\n     ^\n", 2},
    {"a set left open after a range", {"[a-"}, "", {}, "",
     "regexp-grep: bad pattern: no end of set (']') character\n  [a-\n     ^\n", 2},
    {"a range the wrong way round", {"[z-a]"}, "", {}, "",
     "regexp-grep: bad pattern: start is over end\n  [z-a]\n      ^\n", 2},

    // Command-line errors.
    {"no pattern", {}, "", {}, "", std::string("regexp-grep: no pattern given\n") + kUsage, 2},
    {"unknown option", {"-Q", "a"}, "", {}, "", std::string("regexp-grep: unknown option '-Q'\n") + kUsage, 2},
    {"unknown long option", {"--zz", "a"}, "", {}, "", std::string("regexp-grep: unknown option '--zz'\n") + kUsage,
     2},
    {"value missing", {"a", "-e"}, "", {}, "", std::string("regexp-grep: option '-e' needs a value\n") + kUsage, 2},
    {"value given to a switch", {"--count=3", "a"}, "", {}, "",
     std::string("regexp-grep: option '--count' takes no value\n") + kUsage, 2},
    {"replace with invert", {"-v", "-r", "x", "a"}, "", {}, "",
     std::string("regexp-grep: -r/--replace cannot be combined with -v/--invert-match\n") + kUsage, 2},
    {"version", {"--version"}, "", {}, "regexp-grep " REGEXP_VERSION_STRING "\n", "", 0},
    {"version, short", {"-V"}, "", {}, "regexp-grep " REGEXP_VERSION_STRING "\n", "", 0},
    {"an unknown type", {"-t", "nosuch", "a", "."}, "", {}, "",
     "regexp-grep: unknown file type 'nosuch' (--type-list lists them)\n", 2},
    {"json with counts", {"--json", "-c", "a"}, "", {}, "",
     std::string("regexp-grep: --json cannot be combined with -c, --count-matches, -l, -L or --files\n") + kUsage, 2},

    // grep's habits: -r with option letters is refused; grep's constructs that mean something else warn.
    {"-rn is refused", {"-rn", "import", "."}, "", {}, "", Refusal("-rn", "n"), 2},
    {"-ril is refused", {"-ril", "import", "."}, "", {}, "", Refusal("-ril", "il"), 2},
    {"-r -n is refused", {"-r", "-n", "import", "."}, "", {}, "", Refusal("-r -n", "-n"), 2},
    {"a template of other letters is taken", {"-rXY", "a"}, "a\n", {}, "XY\n", "", 0},
    {"a template of digits is taken", {"-r0", "a"}, "a\n", {}, "0\n", "", 0},
    {"the long template is taken", {"--replace=n", "a"}, "a\n", {}, "n\n", "", 0},
    {"-R is accepted", {"-R", "-c", "a"}, "a\n", {}, "1\n", "", 0},
    {"a backspace escape warns", {"\\bab"}, "ab\n", {}, "",
     "regexp-grep: warning: '\\b' is a backspace here, not a word boundary (-w matches whole words)\n", 1},
    {"word start and end escapes warn", {"-c", "\\<a\\>"}, "<a>\n", {}, "1\n",
     "regexp-grep: warning: '\\<' matches '<' here, not the start of a word (-w matches whole words)\n"
     "regexp-grep: warning: '\\>' matches '>' here, not the end of a word (-w matches whole words)\n", 0},
    {"a POSIX class warns", {"-c", "[[:alpha:]]"}, "a]\nb]\n", {}, "1\n",
     "regexp-grep: warning: '[:alpha:]' in a bracket set stands for its characters here, not a POSIX class (the "
     "classes are \\w \\d \\s \\l \\u)\n", 0},
    {"one warning for each construct", {"-c", "\\ba\\b"}, "\ba\b\n", {}, "1\n",
     "regexp-grep: warning: '\\b' is a backspace here, not a word boundary (-w matches whole words)\n", 0},
    {"an escaped escape does not warn", {"-c", "\\\\b"}, "\\b\n", {}, "1\n", "", 0},
    {"a backspace in a set does not warn", {"-c", "[\\b]"}, "\b\n", {}, "1\n", "", 0},
    {"no warnings", {"--no-warnings", "-c", "\\b"}, "\b\n", {}, "1\n", "", 0},
    {"fixed strings do not warn", {"-F", "-c", "\\b"}, "\\b\n", {}, "1\n", "", 0},

    // Matches never split a surrogate pair.
    {"an empty match inside a character is none", {"-r", "<>", "q*"}, "a\U0001F600b\n", {}, "<>a<>\U0001F600<>b<>\n", "",
     0},
    {"a match that begins inside a character", {"-o", "\\xDE00"}, "\U0001F600\n", {}, "\U0001F600\n", "", 0},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case. A
// failure then shows the row's description instead of a dump of the object's bytes.
void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

// Holds nothing of its own: each row starts its own process in its own directory, so the rows
// share no state and can run in any order or alone.
class ToolTest : public ::testing::TestWithParam<Case> {};

TEST_P(ToolTest, PrintsExactlyWhatIsExpected) {
    const Case &c = GetParam();
    ToolRun run = RunTool(c.args, c.input, c.files);
    // EXPECT rather than ASSERT, so that a failing row reports output, messages and status
    // together; a wrong status is often explained by the text on standard error.
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
}

// Replaces googletest's default suffix, the row's index, which would shift when a row is inserted.
// The row "count of nothing" can be picked in a filter as count_of_nothing.
std::string CaseName(const ::testing::TestParamInfo<Case> &info) { return TestName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Cases, ToolTest, ::testing::ValuesIn(kCases), CaseName);

// Lines of several megabytes cross the tool's read blocks and grow its buffer.
TEST(ToolLongLines, PrintsLongLinesWhole) {
    // 3 << 20 is 3145728 bytes, all of them 'x' until the next statement.
    std::string longLine(3 << 20, 'x');
    // A byte that is never valid in UTF-8, in the middle of the line, shows that such bytes also
    // survive in a line that is read in many pieces.
    longLine[longLine.size() / 2] = '\xff';
    // Four lines: a short one, the long one with END, the long one alone, and a short one that
    // ends the input without a line feed. The long lines thus start at an odd offset, after the
    // six bytes of "short\n", and a match must be found both at the end of a long line and after
    // two of them.
    std::string input = "short\n" + longLine + "END\n" + longLine + "\nshort END";
    ToolRun run = RunTool({"-n", "END$"}, input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "2:" + longLine + "END\n4:short END\n");
    // Only the third line fits: a run of x, one character for the invalid byte, and a run of x up
    // to the end. The second line has the same start but ends in END, so the count is 1; it would
    // be 0 if the dot did not take the byte 0xFF.
    run = RunTool({"-c", "^x+.x+$"}, input);
    EXPECT_EQ(run.out, "1\n");
}

// A pipe whose writer stays open: -q, -l and -m answer from what has
// arrived; --line-buffered writes each line at once.
TEST(ToolStreaming, AnswersBeforeTheWriterEnds) {
    // Each of these is decided by the first match, in the second of the three lines, so nothing
    // that could still arrive would change the answer.
    const std::vector<std::string> answering[] = {{"-q", "ERROR"}, {"-l", "ERROR"}, {"-m", "1", "ERROR"}};
    for (const std::vector<std::string> &args : answering) {
        // With an empty awaited text only the tool's end or the 30 seconds stop the wait. The 30
        // seconds are a limit for failure, not a delay: a tool that answers at once ends the wait
        // at the next poll.
        PipeRun run = RunToolOnOpenPipe(args, "ok\nan ERROR here\nmore\n", 30, "");
        // The status alone would not do, because a tool that reads on to the end also finishes
        // with 0, once the runner has closed the pipe.
        EXPECT_TRUE(run.exitedWhileOpen) << args[0];
        EXPECT_EQ(run.status, 0) << args[0];
    }
    // Here the tool has to go on reading, so the wait ends when its output equals the awaited
    // line. The awaited text must be the complete output, number and line feed included, since the
    // runner compares for equality; otherwise the call would last the full 30 seconds.
    PipeRun run = RunToolOnOpenPipe({"--line-buffered", "-n", "ERROR"}, "ok\nan ERROR here\n", 30, "2:an ERROR here\n");
    // This is the output from before the pipe was closed; a line held in a buffer until the end of
    // input would be missing from it.
    EXPECT_EQ(run.outWhileOpen, "2:an ERROR here\n");
    // Reached only after the runner has closed the pipe, so it also shows that the tool then ends
    // normally.
    EXPECT_EQ(run.status, 0);
}

// Files searched in parallel come out in the same order as by one thread.
TEST(ToolThreads, SeveralThreadsPrintWhatOnePrints) {
    Files tree;
    for (int i = 0; i < 40; ++i) {
        std::string lines;
        for (int j = 0; j < 200; ++j) lines += "line " + std::to_string(j) + (j % 7 == i % 7 ? " hit\n" : "\n");
        // Five folders of eight files each; f12 becomes t/2/f12.txt. The number in the name keeps
        // the map's keys distinct.
        tree["t/" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".txt"] = lines;
    }
    // The two runs differ in -j alone. Each gets its own copy of the tree, but the names printed
    // are relative to it, so the outputs can be compared directly.
    ToolRun one = RunTool({"-j", "1", "-n", "-C", "1", "hit", "t"}, "", tree);
    ToolRun many = RunTool({"-j", "8", "-n", "-C", "1", "hit", "t"}, "", tree);
    EXPECT_EQ(one.status, 0);
    // Guards the comparison below, which two empty or very short outputs would pass without
    // showing anything about order.
    EXPECT_GT(one.out.size(), 10000u);
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.status, one.status);
}

// A deep and wide tree with ignore files and hidden files, walked by several
// threads at once: every output is the one thread's, for listings, counts,
// lines with context across files, and a search that stops at its first
// answer.
TEST(ToolThreads, SeveralThreadsWalkAsOneDoes) {
    Files tree{{"r/.git/HEAD", "ref\n"}, {"r/.gitignore", "*.log\nskip/\n"}, {"r/a/.ignore", "!keep.log\n"}};
    for (int i = 0; i < 300; ++i) {
        // The remainders by 4, 7 and 11 spread the files over nested folders, and every third file
        // lies below skip/. Of the others, each whose number divides by 5 lies below the hidden
        // .h/. File 25 becomes r/b/4/.h/3/f25.txt, and file 6 becomes r/c/6/skip/6/f6.log.
        std::string dir = "r/" + std::string(1, static_cast<char>('a' + i % 4)) + "/" + std::to_string(i % 7) + "/" +
                          (i % 3 == 0 ? "skip/" : i % 5 == 0 ? ".h/" : "") + std::to_string(i % 11);
        // Files whose number divides by 4 hold no hit, and the same remainder puts them all into
        // r/a. The hit in a matching file stands between two other lines, which gives -C 1 context
        // on both sides.
        tree[dir + "/f" + std::to_string(i) + (i % 6 == 0 ? ".log" : ".txt")] =
            i % 4 == 0 ? "nothing\n" : "x\nhit " + std::to_string(i) + "\ny\n";
    }
    // The only file below r/a with a hit, and one that *.log would exclude without the exception
    // in r/a/.ignore.
    tree["r/a/keep.log"] = "hit kept\n";
    // Each entry takes another way through the walk: listing without a search, listing with -uu,
    // one result per file, operands that overlap (r and r/a), context groups from file to file, an
    // early stop with -q, and a limit on depth.
    const std::vector<std::vector<std::string>> runs = {
        {"--files", "r"}, {"--files", "-uu", "r"}, {"-c", "hit", "r"}, {"-l", "hit", "r", "r/a"},
        {"-n", "-C", "1", "hit", "r"}, {"--count-matches", "hit", "r"}, {"-q", "hit", "r"}, {"--max-depth", "3", "-l", "hit", "r"}};
    for (const std::vector<std::string> &args : runs) {
        // The thread count goes in front of the arguments, so that the rest of both command lines
        // is the same. The single thread's result is the reference; this test does not state what
        // it should contain.
        std::vector<std::string> single{"-j", "1"}, several{"-j", "8"};
        single.insert(single.end(), args.begin(), args.end());
        several.insert(several.end(), args.begin(), args.end());
        ToolRun one = RunTool(single, "", tree);
        ToolRun many = RunTool(several, "", tree);
        EXPECT_EQ(many.out, one.out) << args[0];
        // Messages are compared as well, so their text and order may not depend on the number of
        // threads either.
        EXPECT_EQ(many.err, one.err) << args[0];
        EXPECT_EQ(many.status, one.status) << args[0];
    }
}

TEST(ToolHelp, ExplainsEveryOption) {
    ToolRun run = RunTool({"--help"});
    EXPECT_EQ(run.status, 0);
    // The comma or blank after a short option is part of the search text: "-e" alone would also be
    // found inside "--exclude", so a missing entry for -e would go unnoticed. An option added to
    // the tool has to be added here by hand.
    for (const char *option : {"-e,", "-f,", "-F,", "-i,", "-w,", "-x,", "-v,", "-r,", "-o,", "-c,", "-l,", "-L,", "-m,",
                               "-n,", "-b,", "-H,", "-h,", "-A,", "-B,", "-C,", "--color", "-z,", "-q,", "-s,",
                               "--line-buffered", "-a,", "-I ", "--binary-files", "--include", "--exclude",
                               "--exclude-dir", "-j,", "--dump", "-S,", "--no-ignore-case", "--count-matches",
                               "--column", "--vimgrep", "--label", "-0,", "--group-separator", "--no-group-separator",
                               "--passthru", "--json", "--no-warnings", "-g,", "-t,", "-T,", "--type-list", "--hidden",
                               "--no-ignore", "-u ", "--max-depth", "--files", "-R,", "-V,",
                               "--special-chars", "--word-chars", "--digit-chars", "--lower-chars", "--upper-chars",
                               "Exit status", "Examples"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace

// The manual page made from the manual names every option, in roff.
TEST(ToolManPage, ListsEveryOption) {
    std::ifstream in(REGEXP_GREP_MAN_PAGE);
    std::ostringstream page;
    // If the file cannot be opened, nothing is copied and the page stays empty, so the checks
    // below fail rather than pass.
    page << in.rdbuf();
    // With 0 as its second argument, rfind looks at position 0 only, so this asks whether the page
    // begins with the title line.
    EXPECT_EQ(page.str().rfind(".TH \"REGEXP-GREP\" \"1\"", 0), 0u);
    // These names carry their values as the manual writes them, such as "-m NUM", because the
    // whole bold text is compared.
    for (const char *option : {"-e PATTERN", "-f FILE", "-F", "-i", "-w", "-x", "-v", "-r TEMPLATE", "-o", "-c", "-l",
                               "-L", "-m NUM", "-n", "-b", "-H", "-h", "-A NUM", "-B NUM", "-C NUM", "--color[=WHEN]",
                               "-z", "-q", "-s", "--line-buffered", "--dump", "-a", "-I", "--binary-files=TYPE",
                               "--include=GLOB", "--exclude=GLOB", "--exclude-dir=GLOB", "-j NUM",
                               "--special-chars=LIST", "--word-chars=CHARS", "-S", "--no-ignore-case",
                               "--count-matches", "--column", "--vimgrep", "--label=LABEL", "-0", "-Z", "--null",
                               "--group-separator=SEP", "--no-group-separator", "--passthru", "--json", "--no-warnings",
                               "-g GLOB", "-t TYPE", "-T TYPE", "--type-list", "--hidden", "--no-ignore", "-u",
                               "--max-depth=NUM", "--files", "-R", "--recursive", "-V"}) {
        // Builds the option as the page has it, in bold and with each hyphen escaped:
        // "--max-depth=NUM" becomes \fB\-\-max\-depth=NUM\fR. The font changes on both sides make
        // the search exact, so "-c" is not found in the entry of "--color" and "-r" not without
        // its TEMPLATE.
        std::string roff = "\\fB";
        for (const char *c = option; *c; ++c) roff += *c == '-' ? std::string("\\-") : std::string(1, *c);
        EXPECT_NE(page.str().find(roff + "\\fR"), std::string::npos) << option;
    }
    for (const char *section : {".SH \"OPTIONS\"", ".SH \"DIRECTORIES\"", ".SH \"EXIT STATUS\"",
                                ".SH \"DIFFERENCES FROM GREP\"", ".SH \"DIFFERENCES FROM RIPGREP\"",
                                ".SH \"ON WINDOWS\""})
        EXPECT_NE(page.str().find(section), std::string::npos) << section;
}
