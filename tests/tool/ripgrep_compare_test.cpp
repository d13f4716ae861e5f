// regexp-grep beside ripgrep for the options it takes from ripgrep: each
// command line of a table runs on one corpus (a git repository with
// .gitignore and .ignore files, hidden files, files of several types) with
// both programs, ripgrep sorting its output by path as the tool's order is,
// and standard output and the exit status must be equal byte for byte (the
// times of --json aside). The patterns pick the same matches in both. The
// user's configuration of both programs is kept out. Without ripgrep the
// tests are skipped with a note. Under Wine ripgrep's runs are those
// recorded in tests/tool/recorded/ripgrep.txt, which a native test holds to
// what ripgrep prints.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "recorded_runs.h"
#include "tool_runner.h"

namespace {

const Files &Corpus() {
    static const Files files = {
        {".git/HEAD", "ref: refs/heads/main\n"},
        {".gitignore", "*.log\nbuild/\n!keep.log\n"},
        {".ignore", "secret.txt\n"},
        {"a.txt", "foo bar\nFoo\nbaz foo foo\nlast\n"},
        {"b.py", "import foo\n\nprint(foo)\n"},
        {"c.rs", "fn foo() {}\n"},
        {"keep.log", "foo kept\n"},
        {"x.log", "foo ignored\n"},
        {"secret.txt", "foo secret\n"},
        {".hidden.txt", "foo hidden\n"},
        {".hdir/f.txt", "foo in a hidden directory\n"},
        {"build/out.txt", "foo built\n"},
        {"src/.gitignore", "gen/\n"},
        {"src/main.py", "def main():\n    foo()\n"},
        {"src/lib.rs", "pub fn foo() {}\n"},
        {"src/gen/g.py", "foo generated\n"},
        {"src/deep/d1/d2/z.txt", "deep foo\n"},
        {"docs/readme.md", "# Foo\nfoo and FOO\n"},
        {"bad.txt", "caf\xc3\xa9 foo\nbad \xff foo\n"},
        {"Makefile", "all: foo\n"},
    };
    return files;
}

struct RgCompared {
    const char *name;
    std::vector<std::string> args;  // the same for both programs
};

void PrintTo(const RgCompared &c, std::ostream *out) { *out << c.name; }

const RgCompared kCompared[] = {
    // Which files a directory search takes.
    {"files", {"--files"}},
    {"files, hidden", {"--files", "--hidden"}},
    {"files, no ignore files", {"--files", "--no-ignore"}},
    {"files, -u", {"--files", "-u"}},
    {"files, -uu", {"--files", "-uu"}},
    {"files of operands", {"--files", "src", "docs"}},
    {"ignored and hidden operands are searched", {"--files", "x.log", ".hidden.txt", "src/gen/g.py"}},
    {"files, glob", {"--files", "-g", "*.py"}},
    {"files, excluding glob", {"--files", "-g", "!*.txt"}},
    {"files, excluding a directory", {"--files", "-g", "!src/"}},
    {"files, anchored glob", {"--files", "-g", "src/*.rs"}},
    {"files, the later glob wins", {"--files", "-g", "!*.txt", "-g", "a.txt"}},
    {"a glob overrides the ignore files", {"--files", "-g", "*.log"}},
    {"files, type", {"--files", "-t", "py"}},
    {"files, two types", {"--files", "-t", "py", "-t", "rust"}},
    {"files, type not", {"--files", "-T", "py"}},
    {"files, type by name", {"--files", "-t", "make"}},
    {"files, max depth", {"--files", "--max-depth", "1"}},
    {"files, max depth 0", {"--files", "--max-depth", "0", "src"}},
    {"files, max depth below an operand", {"--files", "--max-depth", "2", "src"}},
    {"files, NUL after names", {"--files", "-0"}},

    // Searches.
    {"search a directory", {"foo", "."}},
    {"search, line numbers", {"-n", "foo", "."}},
    {"search, counts", {"-c", "foo", "."}},
    {"search, files with matches, NUL", {"-l", "-0", "foo", "."}},
    {"search, counts, NUL", {"-c", "-0", "foo", "."}},
    {"search, lines, NUL", {"-0", "foo", "a.txt", "b.py"}},
    {"search, glob and type", {"-g", "!src/", "-t", "py", "-n", "foo", "."}},
    {"count matches", {"--count-matches", "foo", "a.txt"}},
    {"count matches per file", {"--count-matches", "foo", "."}},
    {"count matches of the empty pattern", {"--count-matches", "", "a.txt"}},
    {"count matches, inverted", {"--count-matches", "-v", "foo", "a.txt"}},
    {"column", {"--column", "foo", "a.txt"}},
    {"column, only matching", {"--column", "-o", "foo", "a.txt"}},
    {"column with context", {"--column", "-C", "1", "baz", "a.txt"}},
    {"column, inverted", {"--column", "-v", "foo", "a.txt"}},
    {"vimgrep", {"--vimgrep", "foo", "a.txt", "src"}},
    {"vimgrep, only matching", {"--vimgrep", "-o", "foo", "a.txt"}},
    {"smart case, lower case", {"-S", "foo", "docs/readme.md"}},
    {"smart case, an upper-case letter", {"-S", "Foo", "docs/readme.md"}},
    {"smart case, a class escape is no letter", {"-S", "f\\S\\S", "docs/readme.md"}},
    {"ignore case wins over smart case given before it", {"-S", "-i", "Foo", "docs/readme.md"}},
    {"passthru", {"--passthru", "baz", "a.txt"}},
    {"passthru, numbered, two files", {"--passthru", "-n", "foo", "a.txt", "b.py"}},
    {"max count 0", {"-m", "0", "foo", "a.txt"}},
    {"json", {"--json", "foo", "a.txt"}},
    {"json with context over files", {"--json", "-C", "1", "foo", "a.txt", "b.py", "c.rs"}},
    {"json, bytes that are not UTF-8", {"--json", "foo", "bad.txt"}},
    {"json, inverted", {"--json", "-v", "foo", "a.txt"}},
    {"json, no match", {"--json", "zzz", "a.txt"}},
};

// --json's times as "T".
std::string WithoutTimes(const std::string &json) {
    static const std::regex times("\"(elapsed|elapsed_total)\":\\{[^}]*\\}");
    return std::regex_replace(json, times, "\"$1\":T");
}

// The environment of both programs: the user's configuration kept out.
const std::vector<std::string> kEnvironment{"HOME=/nonexistent-home", "XDG_CONFIG_HOME=/nonexistent-config",
                                            "RIPGREP_CONFIG_PATH=", "LC_ALL=C"};

// ripgrep's run of a case, its output in the tool's order, its times as "T".
ToolRun RipgrepRun(const std::string &rg, const RgCompared &c) {
    std::vector<std::string> rgArgs{"--sort", "path"};
    rgArgs.insert(rgArgs.end(), c.args.begin(), c.args.end());
    ToolRun run = RunProgram(rg, rgArgs, "", Corpus(), kEnvironment);
    run.out = WithoutTimes(run.out);
    return run;
}

class RipgrepCompare : public ::testing::TestWithParam<RgCompared> {};

TEST_P(RipgrepCompare, PrintsWhatRipgrepPrints) {
    const RgCompared &c = GetParam();
    const std::optional<ToolRun> peer =
        PeerRun("ripgrep", "rg", c.name, [&](const std::string &rg) { return RipgrepRun(rg, c); });
    if (!peer) GTEST_SKIP() << "ripgrep is not on the PATH; scripts/install-deps.sh installs it";
    const ToolRun &expected = *peer;
    ToolRun run = RunProgram(ToolPath(), c.args, "", Corpus(), kEnvironment);
    EXPECT_EQ(WithoutTimes(run.out), expected.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, expected.status);
}

#if !defined(_WIN32)
// What the tests under Wine compare with is what ripgrep prints now.
TEST(RipgrepCompareRecording, HoldsWhatRipgrepPrints) {
    ExpectRecordingCurrent("ripgrep", "rg", kCompared, RipgrepRun);
}
#endif

std::string CaseName(const ::testing::TestParamInfo<RgCompared> &info) { return TestName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Options, RipgrepCompare, ::testing::ValuesIn(kCompared), CaseName);

}  // namespace
