// RE_Match and RE_Replace with the host's malloc failing at each of their
// calls in turn: the call fails with REE_NOMEMORY and its message, the handle
// is left not matched (RE_Replace never expands against a failed run), no
// block is lost, and the next call without a fault works as before, on
// every engine.
#include <gtest/gtest.h>

#include "engines.h"
#include "host.h"

namespace {

using host::LogLine;
using host::W;

const LogLine kNoMemory{RE_LOG_INTERNAL, REE_NOMEMORY, "Cannot REALLOC() enough memory!\n"};

struct MemoryCase {
    const char16_t *pattern;
    const char16_t *text;
    const char16_t *templ;
    const char *replacement;
};

void PrintTo(const MemoryCase &c, std::ostream *out) {
    *out << host::Utf8(W(c.pattern)) << " on " << host::Utf8(W(c.text));
}

class OutOfMemory : public host::HostTest, public ::testing::WithParamInterface<MemoryCase> {
protected:
    // Matches without a fault and checks the replacement.
    void MatchAndReplace(RE_PATTERN *pattern, Engine engine = Engine::AUTOMATIC) {
        ASSERT_EQ(host::MatchWith(engine, pattern, W(GetParam().text).c_str()), REE_MATCH);
        host::ReplacementPtr replaced(RE_Replace(pattern, W(GetParam().templ).c_str()));
        ASSERT_TRUE(replaced);
        EXPECT_EQ(host::Utf8(replaced.get()), GetParam().replacement);
    }
};

TEST_P(OutOfMemory, AFailedMatchLeavesTheHandleNotMatched) {
    const MemoryCase &c = GetParam();
    host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
    ASSERT_TRUE(pattern);
    MatchAndReplace(pattern.get());
    const size_t matchedBlocks = host.LiveBlocks();
    host.mallocCalls = 0;
    ASSERT_EQ(RE_Match(pattern.get(), W(c.text).c_str()), REE_MATCH);
    const long calls = host.mallocCalls;
    ASSERT_GT(calls, 0);
    host::FailEachBlock(
        calls, "Function RE_Match entered", [&] { return RE_Match(pattern.get(), W(c.text).c_str()); },
        [&] {
            EXPECT_EQ(RE_Replace(pattern.get(), W(c.templ).c_str()), nullptr);
            EXPECT_EQ(RE_GetLastError(), REE_NOMATCH);
            MatchAndReplace(pattern.get());
            EXPECT_EQ(host.LiveBlocks(), matchedBlocks);
        });
    host.mallocFault.FailAt(calls + 1);
    EXPECT_EQ(RE_Match(pattern.get(), W(c.text).c_str()), REE_MATCH);
    host.mallocFault.Disarm();
}

// A handle's first match builds what later runs reuse (the program, the
// visit set and stacks of each engine, under Ignore Case the session's fold
// blocks and the handle's folded sets, finder and DFA): a failure at any of
// its blocks leaves nothing behind, and the next run builds it all again.
TEST_P(OutOfMemory, AFailedFirstMatchLeavesNothingBehind) {
    const MemoryCase &c = GetParam();
    for (const bool ignoreCase : {false, true}) {
        for (Engine engine : host::kEngines) {
            SCOPED_TRACE(std::string(host::EngineName(engine)) + (ignoreCase ? ", Ignore Case" : ""));
            RE_SetOptions(ignoreCase ? RE_OPT_IGNORECASE : 0);
            ReopenSession();  // nothing remembered of foldcase yet
            const size_t before = host.LiveBlocks();
            long calls;
            {
                host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
                ASSERT_TRUE(pattern);
                host.mallocCalls = 0;
                ASSERT_EQ(host::MatchWith(engine, pattern.get(), W(c.text).c_str()), REE_MATCH);
                calls = host.mallocCalls;
            }
            for (long n = 1; n <= calls; ++n) {
                SCOPED_TRACE(n);
                ReopenSession();
                {
                    host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
                    ASSERT_TRUE(pattern);
                    host.mallocFault.FailAt(n);
                    EXPECT_EQ(host::MatchWith(engine, pattern.get(), W(c.text).c_str()), REE_NOMEMORY);
                    host.mallocFault.Disarm();
                    MatchAndReplace(pattern.get(), engine);
                }
                ReopenSession();
                EXPECT_EQ(host.LiveBlocks(), before);
            }
        }
    }
    RE_SetOptions(0);
}

TEST_P(OutOfMemory, AFailedReplacementKeepsTheMatch) {
    const MemoryCase &c = GetParam();
    host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
    ASSERT_TRUE(pattern);
    ASSERT_EQ(RE_Match(pattern.get(), W(c.text).c_str()), REE_MATCH);
    const size_t blocks = host.LiveBlocks();
    host.log.clear();
    host.mallocFault.FailAt(1);
    EXPECT_EQ(RE_Replace(pattern.get(), W(c.templ).c_str()), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NOMEMORY);
    EXPECT_EQ(host.log, (std::vector<LogLine>{{RE_LOG_TRACE, REE_OK, "Function RE_Replace entered"},
                                              kNoMemory}));
    EXPECT_EQ(host.LiveBlocks(), blocks);
    host::ReplacementPtr replaced(RE_Replace(pattern.get(), W(c.templ).c_str()));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(host::Utf8(replaced.get()), c.replacement);
}

const MemoryCase kMemoryCases[] = {
    {u"(a+)b", u"xaaab", u"<\\1>", "<aaa>"},
    {u"ab", u"ab", u"[\\1]", "[]"},
    {u"(a|ab)(c|bcd)(d*)", u"abcd", u"\\3\\2\\1", "bcda"},
    {u"((x)|(y))*z", u"xyxz", u"\\1\\2\\3", "xxy"},
    {u"(.*?)(b{2,3})", u"aabbbb", u"\\1-\\2", "aa-bbb"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutOfMemory, ::testing::ValuesIn(kMemoryCases));

}  // namespace
