// The work of regexp-grep over one long line is proportional to the line:
// the instructions it runs (counted by valgrind's cachegrind) over a line
// of 1 MiB are at most five times those over a line of 256 KiB, for each
// way of printing or counting the matches of a line that holds thousands
// of them. A cost per match proportional to the line would make it sixteen
// times. Skipped without valgrind (scripts/install-deps.sh installs it),
// and in the sanitizer builds, whose tool valgrind cannot run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

// Words with multi-byte characters, "needle" among them every few dozen
// bytes (now a whole word, now inside "needles"), on one line.
std::string LongLine(std::size_t size) {
    const char *words[] = {"caf\xc3\xa9", "plain", "\xe2\x82\xac" "5", "needle", "words", "na\xc3\xafve", "needles",
                           "text"};
    std::string line;
    for (std::size_t i = 0; line.size() < size; ++i) line.append(words[(i * 7 + i / 8) % 8]).push_back(' ');
    return line + "\n";
}

// The instructions that regexp-grep runs for args over the line; -1 when
// valgrind does not count them.
long long Instructions(const std::string &valgrind, const std::vector<std::string> &args, const std::string &line) {
    std::vector<std::string> all{"--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
                                 REGEXP_GREP_PATH};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("line.txt");
    ToolRun run = RunProgram(valgrind, all, "", {{"line.txt", line}});
    const std::size_t refs = run.err.find("I   refs:");
    if (refs == std::string::npos || run.status != 0) return -1;
    long long count = 0;
    for (std::size_t i = refs + 9; i < run.err.size() && run.err[i] != '\n'; ++i)
        if (run.err[i] >= '0' && run.err[i] <= '9') count = 10 * count + (run.err[i] - '0');
    return count;
}

TEST(ToolLongLines, WorkGrowsWithTheLineOnly) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' tool does not run under valgrind";
#endif
    static const std::string valgrind = FindOnPath("valgrind");
    if (valgrind.empty()) GTEST_SKIP() << "valgrind is not on the PATH; scripts/install-deps.sh installs it";
    const std::string small = LongLine(1 << 18), large = LongLine(1 << 20);
    const std::vector<std::string> commands[] = {
        {"-o", "needle"},
        {"--color=always", "needle"},
        {"-c", "-w", "needle"},
        {"-o", "-w", "-b", "needle"},
        {"-r", "<\\1>", "(ne+)dle"},
        {"--count-matches", "needle"},
        {"--json", "needle"},
        {"-o", "[a-z]+dle"},  // the literal inside the match
        {"-o", "n\\w{4}e"},   // no literal: the whole line decoded
    };
    for (const std::vector<std::string> &args : commands) {
        std::string shown;
        for (const std::string &arg : args) shown += arg + " ";
        SCOPED_TRACE(shown);
        const long long once = Instructions(valgrind, args, small), four = Instructions(valgrind, args, large);
        ASSERT_GT(once, 0);
        ASSERT_GT(four, 0);
        EXPECT_LT(four, 5 * once) << "256 KiB: " << once << " instructions, 1 MiB: " << four;
    }
}

}  // namespace
