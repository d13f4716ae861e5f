// regexp-grep beside GNU grep: each command line of a table runs on one
// corpus with both programs (grep -E in the C locale, found on the PATH), and
// standard output, standard error (with the program's name replaced) and the
// exit status must be equal byte for byte. The patterns stay in the syntax
// both share and pick the same match under both rules (leftmost-longest and
// leftmost-first). Patterns that begin with a few literal characters take
// the tool's block search, the others its line by line search. Without grep
// the tests are skipped with a note. Under Wine grep's runs are those
// recorded in tests/tool/recorded/grep.txt, which a native test holds to
// what grep prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "recorded_runs.h"
#include "tool_runner.h"

namespace {

std::string Repeat(const std::string &line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
}

// Lines of words with multi-byte characters and invalid bytes, and at each
// multiple of 64 KiB (the edges of the read blocks, and of a pipe's writes)
// "needle" begins, ends or lies across it: a whole word, inside a longer
// one, between invalid bytes, in capitals, beside UTF-8.
std::string NeedlesAtTheEdges() {
    const char *fillers[] = {"caf\xc3\xa9 ", "\xe2\x82\xac" "5 ", "x\xff ", "plain ", "words "};
    const long offsets[] = {-3, 0, -6};
    const char *kinds[] = {"needle \xc3\xa9", "needles\xe2\x82\xac", "\xffneedle\xff", "NeEdLe"};
    std::string text;
    for (std::size_t k = 1; k <= 6; ++k) {
        const std::size_t edge = k << 16;
        for (std::size_t line = 0; text.size() + 80 < edge; ++line) {
            std::string filler;
            while (filler.size() < 60) filler += fillers[(line + filler.size()) % 5];
            text += filler + "\n";
        }
        while (long(text.size()) < long(edge) + offsets[k % 3]) text += ' ';
        text += std::string(kinds[k % 4]) + "\n";
    }
    return text + "last needle";
}

const Files &Corpus() {
    static const Files files = {
        {"a.txt", "one foo\ntwo\nfoo three foo\nfour\n\nfive food\nsix\nseven\nfoobar eight\nnine\nten\n"
                  "eleven FOO\ntwelve\nthirteen fo\nfourteen foo_x\nfifteen xfoo foo\n"},
        {"b.txt", "Foo Bar\nbar baz\nqux\nfoo-bar 1+1=2\na.b (x) [y]\n123 456\nend"},
        {"crlf.txt", "alpha foo\r\nbeta\r\ngamma foo bar\r\n\r\ndelta\r\n"},
        {"bad.txt", "first\n\xf0\x9f\x92\x80" "abcdefgh\ncaf\xc3\xa9 foo\nbad \xff\xfe foo\n\xc3( two\nplain\nlast foo\n"},
        {"bin.dat", std::string("ELF\0\0head foo\nfoo x foo\0foo\nnothing\0here\n", 42)},
        {"nulls.dat", std::string("one\0two foo\0three\0foo four\0", 27)},
        {"patterns.txt", "thr[a-z]+\nfo+d\n"},
        {"fixed.txt", "a.b\n(x)\n1+1\n"},
        {"long.txt", Repeat("filler line\n", 3000) + "foo in the middle\n" + Repeat("more filler\n", 3000)},
        {"tree/x.txt", "foo in x\nbar\n"},
        {"tree/sub/y.txt", "nothing\nfoo in y\n"},
        {"tree/sub/z.log", "foo in z\n"},
        {"tree/.hidden.txt", "foo hidden\n"},
        {"tree/skip/w.txt", "foo in w\n"},
        {"emoji.txt", "x\xf0\x9f\x98\x80y\nab\n"},
        {"records.dat", std::string("a\nb\0ab\0a\n\nb\0", 12)},
        {"edges.txt", NeedlesAtTheEdges()},
    };
    return files;
}

struct Compared {
    const char *name;
    std::vector<std::string> args;  // the same for both programs
    std::vector<std::string> grepOnly = {};  // options grep needs in front (such as -r for directories)
    std::vector<std::string> toolOnly = {};  // options grep does not have
    std::vector<std::string> environment = {};
    bool sortLines = false;  // compare the lines as sets: grep's directory order is the file system's
    std::string input = {};  // standard input
};

void PrintTo(const Compared &c, std::ostream *out) { *out << c.name; }

const Compared kCompared[] = {
    // One option at a time.
    {"plain", {"foo", "a.txt"}},
    {"line numbers", {"-n", "foo", "a.txt"}},
    {"byte offsets", {"-b", "foo", "a.txt"}},
    {"count", {"-c", "foo", "a.txt"}},
    {"invert", {"-v", "foo", "a.txt"}},
    {"ignore case", {"-i", "foo", "a.txt", "b.txt"}},
    {"whole line", {"-x", "two|four", "a.txt"}},
    {"whole words", {"-w", "foo", "a.txt"}},
    {"whole words, retried further on", {"-w", "-o", "-n", "fo+", "a.txt"}},
    {"only matching", {"-o", "fo+[a-z]*", "a.txt"}},
    {"only matching with prefixes", {"-o", "-n", "-b", "-H", "o+", "a.txt"}},
    {"only matching skips empty matches", {"-o", "x*", "a.txt"}},
    {"files with matches", {"-l", "foo", "a.txt", "b.txt", "long.txt", "crlf.txt"}},
    {"files without match", {"-L", "qux", "a.txt", "b.txt", "long.txt"}},
    {"files without match, none listed", {"-L", "e", "a.txt", "b.txt"}},
    {"max count", {"-m", "2", "foo", "a.txt"}},
    {"max count with count", {"-c", "-m", "3", "foo", "a.txt"}},
    {"max count with trailing context", {"-n", "-m", "1", "-A", "3", "foo", "a.txt"}},
    {"after context", {"-A", "1", "foo", "a.txt"}},
    {"before context", {"-n", "-B", "2", "foo", "a.txt"}},
    {"context", {"-C", "1", "-n", "foo", "a.txt"}},
    {"context zero still separates", {"-A", "0", "foo", "a.txt"}},
    {"context across files", {"-C", "1", "-e", "bar", "-e", "one", "a.txt", "b.txt"}},
    {"context with invert", {"-v", "-n", "-C", "1", "o", "a.txt"}},
    {"context far into a long file", {"-n", "-C", "2", "middle", "long.txt"}},
    {"fixed strings", {"-F", "-n", "a.b", "b.txt"}},
    {"fixed strings from a file", {"-F", "-f", "fixed.txt", "b.txt"}},
    {"patterns from a file", {"-n", "-f", "patterns.txt", "a.txt"}},
    {"several patterns", {"-e", "two", "-e", "^f", "-e", "n$", "a.txt"}},
    {"several patterns, only matching", {"-o", "-e", "foo", "-e", "t[a-z]+", "a.txt"}},
    {"quiet", {"-q", "foo", "a.txt"}},
    {"quiet without a match", {"-q", "zzz", "a.txt"}},
    {"names", {"-H", "foo", "b.txt"}},
    {"no names", {"-h", "foo", "a.txt", "b.txt"}},
    {"counts per file", {"-c", "foo", "a.txt", "b.txt", "long.txt"}},
    {"missing file", {"foo", "missing.txt", "b.txt"}},
    {"missing file, no messages", {"-s", "foo", "missing.txt", "b.txt"}},
    {"missing file, quiet with a match", {"-q", "foo", "missing.txt", "b.txt"}},
    {"line buffered", {"--line-buffered", "-n", "foo", "a.txt"}},

    // Colors.
    {"color", {"--color=always", "foo", "a.txt"}},
    {"color with prefixes", {"--color=always", "-n", "-b", "-H", "fo+", "a.txt"}},
    {"color with context", {"--color=always", "-C", "1", "-n", "three", "a.txt", "b.txt"}},
    {"color of context matches with invert", {"--color=always", "-v", "-C", "1", "three", "a.txt"}},
    {"color only matching", {"--color=always", "-o", "-n", "o+", "a.txt"}},
    {"color of counts and names", {"--color=always", "-c", "foo", "a.txt", "b.txt"}},
    {"color of listed names", {"--color=always", "-l", "foo", "a.txt", "b.txt"}},
    {"color never", {"--color=never", "foo", "a.txt"}},
    {"GREP_COLORS", {"--color=always", "-n", "-H", "foo", "a.txt"}, {}, {}, {"GREP_COLORS=ms=04;32:fn=34:ln=33:se=35"}},
    {"GREP_COLORS without erasing", {"--color=always", "foo", "a.txt"}, {}, {}, {"GREP_COLORS=ne:mt=07"}},

    // Line ends and bytes.
    {"CRLF lines", {"-n", "foo", "crlf.txt"}},
    {"CRLF colored", {"--color=always", "foo", "crlf.txt"}},
    {"CRLF only matching", {"-o", "foo|bar", "crlf.txt"}},
    {"CRLF byte offsets count the CRs", {"-b", "-o", "foo|delta", "crlf.txt"}},
    {"invalid UTF-8", {"-n", "foo", "bad.txt"}},
    {"invalid bytes matched by dot", {"-o", "d ..", "bad.txt"}},
    {"invalid UTF-8, byte offsets", {"-o", "-b", "foo|two", "bad.txt"}},
    {"invalid UTF-8, line offsets", {"-b", "-n", "foo", "bad.txt"}},
    {"a match across lines is none", {"-n", "foo[^#]*seven", "a.txt"}},
    {"before context over a long file", {"-n", "-B", "3", "middle", "long.txt"}},
    {"binary file matches", {"foo", "bin.dat"}},
    {"binary file beside text", {"-n", "foo", "a.txt", "bin.dat", "b.txt"}},
    {"binary file counted by its pieces", {"-c", "foo", "bin.dat"}},
    {"binary file counted, alternatives", {"-c", "x f|here|ELF", "bin.dat"}},
    {"binary file listed", {"-l", "foo", "bin.dat"}},
    {"binary file, only matching", {"-o", "foo", "bin.dat"}},
    {"binary file without a match", {"zzz", "bin.dat"}},
    {"binary file as text", {"-a", "-n", "foo", "bin.dat"}},
    {"binary file as text, only matching", {"-a", "-o", "-b", "foo", "bin.dat"}},
    {"binary file skipped", {"-I", "foo", "bin.dat", "b.txt"}},
    {"binary-files=without-match", {"--binary-files=without-match", "-c", "foo", "bin.dat"}},
    {"binary-files=text", {"--binary-files=text", "here", "bin.dat"}},
    {"NUL-separated records", {"-z", "foo", "nulls.dat"}},
    {"NUL-separated records, numbered", {"-z", "-n", "-b", "o", "nulls.dat"}},
    {"NUL-separated records, only matching", {"-z", "-o", "fo+", "nulls.dat"}},
    {"NUL-separated records, counted", {"-z", "-c", "o", "nulls.dat"}},

    // Directories: grep needs -r, and walks in the file system's order; the
    // tool searches hidden files too with -uu.
    {"directory", {"foo", "tree"}, {"-r"}, {"-uu"}, {}, true},
    {"directory, numbered", {"-n", "foo", "tree", "a.txt"}, {"-r"}, {"-uu"}, {}, true},
    {"directory, include", {"--include=*.txt", "foo", "tree"}, {"-r"}, {"-uu"}, {}, true},
    {"directory, exclude", {"--exclude=*.log", "--exclude=.*", "foo", "tree"}, {"-r"}, {}, {}, true},
    {"directory, exclude-dir", {"--exclude-dir=skip", "-c", "foo", "tree"}, {"-r"}, {"-uu"}, {}, true},
    {"directory, files with matches", {"-l", "in", "tree"}, {"-r"}, {"-uu"}, {}, true},
    {"directory, files without match", {"-L", "in", "tree"}, {"-r"}, {"-uu"}, {}, true},
    {"include and exclude apply to operands", {"-c", "--include=*.txt", "--exclude=b*", "foo", "a.txt", "b.txt", "bin.dat"}},
    {"directory, one thread", {"-c", "foo", "tree"}, {"-r"}, {"-uu", "-j", "1"}, {}, true},
    {"include first drops files that neither matches", {"--include=*.txt", "--exclude=x*", "foo", "tree"}, {"-r"},
     {"-uu"}, {}, true},
    {"exclude first keeps files that neither matches", {"--exclude=*.log", "--include=x*", "-l", "foo", "tree"},
     {"-r"}, {"-uu"}, {}, true},
    {"the last include or exclude that matches decides", {"--exclude=x*", "--include=*.txt", "-l", "foo", "tree"},
     {"-r"}, {"-uu"}, {}, true},
    {"exclude matches a trailing part of an operand", {"-c", "--exclude=sub/*", "foo", "tree/sub/y.txt", "tree/x.txt"}},
    {"exclude-dir applies to operands", {"--exclude-dir=sub", "-c", "foo", "tree/sub", "tree/x.txt"}, {"-r"}, {"-uu"}},
    {"-R", {"-R", "-c", "foo", "tree"}, {}, {"-uu"}, {}, true},
    {"--recursive", {"--recursive", "-l", "foo", "tree"}, {}, {"-uu"}, {}, true},

    // Options that grep has beside those above.
    {"context as -NUM", {"-1", "-n", "three", "a.txt"}},
    {"context as -NUM in a cluster", {"-n2", "three", "a.txt"}},
    {"no group separator", {"--no-group-separator", "-A", "1", "foo", "a.txt"}},
    {"group separator", {"--group-separator=::", "-C", "1", "-e", "bar", "-e", "one", "a.txt", "b.txt"}},
    {"empty group separator", {"--group-separator=", "-A", "0", "foo", "a.txt"}},
    {"label", {"--label=IN", "-H", "-c", "foo"}, {}, {}, {}, false, "foo\nbar\n"},
    {"label beside a file", {"--label=IN", "foo", "-", "b.txt"}, {}, {}, {}, false, "a foo\n"},
    {"no ignore case", {"-i", "--no-ignore-case", "foo", "b.txt"}},
    {"null after names", {"-Z", "-l", "foo", "a.txt", "b.txt"}},
    {"null after names, lines", {"-Z", "-n", "foo", "a.txt", "b.txt"}},
    {"null after names, counts", {"--null", "-c", "foo", "a.txt", "b.txt"}},

    // Answers that once differed from grep's.
    {"max count 0", {"-m", "0", "foo", "a.txt"}},
    {"max count 0 with counts", {"-c", "-m", "0", "foo", "a.txt", "b.txt"}},
    {"max count 0 lists every file with -L", {"-L", "-m", "0", "foo", "a.txt", "b.txt"}},
    {"max count 0 does not open files", {"-m", "0", "foo", "missing.txt"}},
    {"whole words, a shorter match at the same start", {"-w", "-o", "-n", "foo.?", "a.txt"}},
    {"whole words, shorter matches of several patterns", {"-w", "-c", "-e", "fo+d?", "-e", "bar.", "a.txt", "b.txt"}},
    {"files with matches and context", {"-l", "-C", "1", "foo", "a.txt", "b.txt", "long.txt"}},
    {"files without match and context", {"-L", "-A", "2", "qux", "a.txt", "b.txt", "long.txt"}},
    {"counts and context", {"-c", "-B", "1", "foo", "a.txt", "b.txt"}},
    {"the empty pattern", {"", "a.txt"}},
    {"the empty pattern counted", {"-c", "", "a.txt", "b.txt"}},
    {"the empty pattern among others", {"-n", "-e", "zzz", "-e", "", "b.txt"}},
    {"the empty pattern, whole lines", {"-x", "-n", "", "a.txt"}},
    {"the empty pattern, whole words", {"-w", "-n", "", "a.txt", "b.txt"}},
    {"the empty pattern, only matching", {"-o", "", "a.txt"}},
    {"the empty pattern, inverted", {"-v", "-c", "", "a.txt"}},
    {"the empty pattern, colored", {"--color=always", "", "b.txt"}},
    {"a match that ends inside a character", {"-o", "[^a-z]", "emoji.txt"}, {}, {}, {"LC_ALL=C.UTF-8"}},
    {"a colored match that ends inside a character", {"--color=always", "[^a-z]", "emoji.txt"}, {}, {},
     {"LC_ALL=C.UTF-8"}},
    {"NUL-separated records, dot matches a line feed", {"-z", "-c", "a.b", "records.dat"}},
    {"NUL-separated records, dot matches line feeds", {"-z", "-o", "a..?b", "records.dat"}},

    // The bytes searched before decoding: a literal at the edges of the read
    // blocks, among multi-byte characters and invalid bytes.
    {"literal at the block edges", {"-n", "needle", "edges.txt"}},
    {"literal at the block edges, counted", {"-c", "needle", "edges.txt"}},
    {"literal at the block edges, only matching", {"-o", "-b", "needle", "edges.txt"}},
    {"literal at the block edges, whole words", {"-w", "-n", "needle", "edges.txt"}},
    {"literal at the block edges, whole lines", {"-x", "-n", "last needle", "edges.txt"}},
    {"literal at the block edges, colored", {"--color=always", "-e", "needle", "-e", "plain", "edges.txt"}},
    {"literal at the block edges, context", {"-n", "-B", "2", "-A", "1", "needle", "edges.txt"}},
    {"literal at the block edges, inverted", {"-v", "-c", "needle", "edges.txt"}},
    {"literal at the block edges, ignoring case", {"-i", "-n", "needle", "edges.txt"}},
    {"literal at the block edges, max count", {"-m", "3", "-c", "needle", "edges.txt"}},
    {"literal at the block edges, files with matches", {"-l", "needle", "a.txt", "edges.txt"}},
    {"literal at the block edges, files without match", {"-L", "needle", "a.txt", "edges.txt"}},
    {"literal at the block edges, one record", {"-z", "-c", "needle", "edges.txt"}},
    {"literal inside the match at the block edges", {"-o", "-n", "[a-z]*dle", "edges.txt"}},
    {"literals of several patterns at the block edges", {"-n", "-e", "needles", "-e", "NeEd", "edges.txt"}},
    {"literal at the edges of a pipe's writes", {"-n", "-b", "needle"}, {}, {}, {}, false, NeedlesAtTheEdges()},
};

// Both programs run in the C locale, with the case's settings.
std::vector<std::string> Environment(const Compared &c) {
    std::vector<std::string> environment{"LC_ALL=C"};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    return environment;
}

// The messages of the program at `path` as regexp-grep's: "PATH: " at a line's start becomes "regexp-grep: ".
std::string Renamed(std::string err, const std::string &path) {
    const std::string from = path + ": ", to = "regexp-grep: ";
    for (std::size_t at = 0; (at = err.find(from, at)) != std::string::npos;) {
        if (at == 0 || err[at - 1] == '\n') {
            err.replace(at, from.size(), to);
            at += to.size();
        } else {
            at += from.size();
        }
    }
    return err;
}

// GNU grep's run of a case, its messages named as the tool's, and its lines
// sorted where its order is the file system's.
ToolRun GrepRun(const std::string &grep, const Compared &c) {
    std::vector<std::string> grepArgs;
    if (std::find(c.args.begin(), c.args.end(), "-F") == c.args.end()) grepArgs.push_back("-E");
    grepArgs.insert(grepArgs.end(), c.grepOnly.begin(), c.grepOnly.end());
    grepArgs.insert(grepArgs.end(), c.args.begin(), c.args.end());
    ToolRun run = RunProgram(grep, grepArgs, c.input, Corpus(), Environment(c));
    run.err = Renamed(run.err, grep);
    if (c.sortLines) {
        const std::vector<std::string> lines = SortedLines(run.out);
        run.out.clear();
        for (const std::string &line : lines) run.out += line + "\n";
    }
    return run;
}

class GrepCompare : public ::testing::TestWithParam<Compared> {};

TEST_P(GrepCompare, PrintsWhatGrepPrints) {
    const Compared &c = GetParam();
    const std::optional<ToolRun> peer =
        PeerRun("grep", "grep", c.name, [&](const std::string &grep) { return GrepRun(grep, c); });
    if (!peer) GTEST_SKIP() << "GNU grep is not on the PATH; scripts/install-deps.sh installs it";
    const ToolRun &expected = *peer;
    std::vector<std::string> toolArgs = c.toolOnly;
    toolArgs.insert(toolArgs.end(), c.args.begin(), c.args.end());
    ToolRun run = RunProgram(ToolPath(), toolArgs, c.input, Corpus(), Environment(c));
    if (c.sortLines) {
        EXPECT_EQ(SortedLines(run.out), SortedLines(expected.out));
    } else {
        EXPECT_EQ(run.out, expected.out);
    }
    EXPECT_EQ(run.err, expected.err);
    EXPECT_EQ(run.status, expected.status);
}

#if !defined(_WIN32)
// What the tests under Wine compare with is what grep prints now.
TEST(GrepCompareRecording, HoldsWhatGrepPrints) { ExpectRecordingCurrent("grep", "grep", kCompared, GrepRun); }
#endif

std::string CaseName(const ::testing::TestParamInfo<Compared> &info) { return TestName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Options, GrepCompare, ::testing::ValuesIn(kCompared), CaseName);

}  // namespace
