// regexp-grep.exe on Windows paths, under Wine: operands with '\' and drive
// letters (a directory's entries are joined with the operand's own
// separator), and the globs of the command line, which read '\' as a
// separator, beside the ignore files, where '\' quotes as in git. The
// absolute path of the fixture directory stands as @WORK@.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

struct PathCase {
    const char *name;
    std::vector<std::string> args;
    std::string out;
    int status = 0;
};

void PrintTo(const PathCase &c, std::ostream *out) { *out << c.name; }

const Files kTree{{"d/a.txt", "x\n"},          {"d/sub/b.txt", "x\n"},   {"d/sub/c.log", "x\n"},
                  {"d/.gitignore", "ign/\n\\!bang.txt\n"}, {"d/.git/HEAD", "ref\n"}, {"d/ign/e.txt", "x\n"},
                  {"d/!bang.txt", "x\n"}};

const PathCase kCases[] = {
    {"a backslash operand joins with backslashes", {"-n", "x", "d\\sub"}, "d\\sub\\b.txt:1:x\nd\\sub\\c.log:1:x\n"},
    {"a trailing backslash", {"-l", "x", "d\\"}, "d\\a.txt\nd\\sub\\b.txt\nd\\sub\\c.log\n"},
    {"a slash operand joins with slashes", {"-l", "x", "d/sub"}, "d/sub/b.txt\nd/sub/c.log\n"},
    {"a drive letter", {"-c", "x", "@WORK@\\d\\sub"}, "@WORK@\\d\\sub\\b.txt:1\n@WORK@\\d\\sub\\c.log:1\n"},
    {"a drive letter and a slash", {"-l", "x", "@WORK@/d/sub"}, "@WORK@/d/sub/b.txt\n@WORK@/d/sub/c.log\n"},
    {"a file named with its drive", {"-H", "x", "@WORK@\\d\\a.txt"}, "@WORK@\\d\\a.txt:x\n"},
    {"a missing file named with its drive", {"x", "@WORK@\\d\\none.txt"}, "", 2},
    {"a glob's backslash separates", {"--files", "-g", "d\\sub\\*.txt", "."}, "./d/sub/b.txt\n"},
    {"a glob matched against a backslash path", {"--files", "-g", "d/sub/*.log", "d\\"}, "d\\sub\\c.log\n"},
    {"exclude-dir with a backslash, on an operand", {"-c", "x", "--exclude-dir=d\\sub", "d\\sub", "d\\a.txt"},
     "d\\a.txt:1\n"},
    {"include on a backslash operand", {"-l", "--include=*.log", "x", "d\\sub"}, "d\\sub\\c.log\n"},
    {"ignore files quote with a backslash", {"--files", "d\\"}, "d\\a.txt\nd\\sub\\b.txt\nd\\sub\\c.log\n"},
};

class WindowsPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(WindowsPaths, PrintsPathsAsGiven) {
    const PathCase &c = GetParam();
    ToolRun run = RunTool(c.args, "", kTree);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, c.status);
}

std::string CaseName(const ::testing::TestParamInfo<PathCase> &info) { return TestName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Cases, WindowsPaths, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
