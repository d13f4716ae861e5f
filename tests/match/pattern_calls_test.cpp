// The contract of the five pattern calls seen from a host: results, last
// error and exact log lines for every way a call can fail, the dump written
// once per compiled pattern, and the state a handle is left in (read from
// the handle's automaton, which the internal build shows).
#include <gtest/gtest.h>

#include <algorithm>

#include "handle_internals.h"
#include "host.h"

namespace {

using host::HostFault;
using host::LogLine;
using host::W;

// Checks what a host can observe of compiling, matching, replacing and releasing, using a fixture
// that records log lines, dump text and the host's allocations and frees. A table of bad patterns
// covers compilation errors, single tests cover the remaining rules, and the last group reads the
// match result inside the handle. RE_Replace depends on the handle's latest RE_Match, so the order
// of calls matters in most tests. Log, dump and block sizes accumulate, which is why tests clear
// them just before the step they compare exactly.
const LogLine kNewPatternTrace{RE_LOG_TRACE, REE_OK, "Function RE_NewPattern entered"};

// Resumes one character after each hit, so overlapping occurrences count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string &text, const std::string &piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// One pattern that must not compile, with what the host can learn about it. The message is
// compared exactly, final punctuation included.
struct BadPattern {
    const char16_t *pattern;
    REE_RETCODE code;
    const char *message;
    size_t offset;  // REX_GetErrorOffset: where reading the pattern stopped
};

// GoogleTest finds this by argument-dependent lookup and names the failing case by its pattern
// instead of by raw bytes.
void PrintTo(const BadPattern &c, std::ostream *out) { *out << host::Utf8(W(c.pattern)); }

class PatternErrors : public host::HostTest, public ::testing::WithParamInterface<BadPattern> {};

// The log is compared whole, so an additional line fails as surely as a wrong one. A failed
// compilation must leave no live block, however much was built before the error, and must not
// write a dump.
TEST_P(PatternErrors, ReturnNullLogOnceAndGiveEveryBlockBack) {
    const BadPattern &c = GetParam();
    EXPECT_EQ(RE_NewPattern(W(c.pattern).c_str()), nullptr);
    EXPECT_EQ(RE_GetLastError(), c.code);
    EXPECT_EQ(REX_GetErrorOffset(), c.offset);
    EXPECT_EQ(host.log, (std::vector<LogLine>{kNewPatternTrace, {RE_LOG_ERROR, c.code, c.message}}));
    EXPECT_EQ(host.LiveBlocks(), 0u);
    EXPECT_EQ(host.dump, "");
}

// The offset often lies just past the character that was refused: 3 for "a{x}", after the 'x', and
// 4 for "[z-a]", after the 'a'. Where something is missing it is the pattern's length, as in
// "(a(b)" with 5. A stray ')' is reported at its own position: 1 in "a)", 0 in ")".
const BadPattern kBadPatterns[] = {
    {u"", REE_EMPTYPATTERN, "empty regular expression", 0},
    {u"a)", REE_PAREN, "superfluous parenthesis in regular expression", 1},
    {u"(a(b)", REE_PAREN, "Missing ')'", 5},
    {u")", REE_ILLEGAL, "illegal regular expression", 0},
    {u"*a", REE_UNEXPECTED, "Unexpected character: '*' found (missing escape?)", 1},
    {u"(a|)*", REE_EMPTYATOM, "?, *, + or {} follows an empty atom", 5},
    {u"a{2,1}", REE_BADLIMIT, "invalid upper limit", 6},
    {u"a{2", REE_NOBRACE, "Missing '}'", 3},
    {u"a{x}", REE_BADDIGIT, "invalid digit", 3},
    {u"[z-a]", REE_BADRANGE, "start is over end", 4},
    {u"[a-\\x0100]", REE_BADRANGE, "range crosses page", 9},
    {u"[\\d-z]", REE_RANGEWITHSET, "range with a predefined set", 4},
    {u"[\\S]", REE_SETEXCLUSIVE, "only inclusive predefined sets allowed within sets", 3},
    {u"[abc", REE_NOSETEND, "no end of set (']') character", 4},
    {u"abc\\", REE_TRAILINGESCAPE, "escape at end of string", 4},
    {u"\\x12", REE_BADHEX, "illegal hexadecimal spec.", 4},
    // Patterns that compile partly before the error: what was built goes back.
    {u"(ab|[cd]{2,5}|e*?)\\x", REE_BADHEX, "illegal hexadecimal spec.", 20},
    {u"(a)(b)(c)(d)+{", REE_UNEXPECTED, "Unexpected character: '{' found (missing escape?)", 14},
};

INSTANTIATE_TEST_SUITE_P(Table, PatternErrors, ::testing::ValuesIn(kBadPatterns));

class PatternCalls : public host::HostTest {};

// Being refused before the frame means that not even the "entered" trace line is logged, unlike a
// call that fails later.
TEST_F(PatternCalls, NullArgumentsAreRefusedBeforeTheFrame) {
    EXPECT_EQ(RE_NewPattern(nullptr), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NULLARG);
    host::PatternPtr pattern(RE_NewPattern(W(u"(a)").c_str()));
    ASSERT_TRUE(pattern);
    ASSERT_EQ(RE_Match(pattern.get(), W(u"a").c_str()), REE_MATCH);
    // Drops the trace lines of the valid calls above, so the empty log further down speaks for the
    // two refused replacements alone.
    host.log.clear();
    EXPECT_EQ(RE_Replace(pattern.get(), nullptr), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NULLARG);
    EXPECT_EQ(RE_Replace(nullptr, W(u"x").c_str()), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NULLARG);
    EXPECT_TRUE(host.log.empty());
    // A null text or handle leaves the handle as it was: still matched.
    EXPECT_EQ(RE_Match(pattern.get(), nullptr), REE_NULLARG);
    EXPECT_EQ(RE_Match(nullptr, W(u"a").c_str()), REE_NULLARG);
    // Proves that the refused calls kept the match: the group still expands to the 'a' matched at
    // the start.
    host::ReplacementPtr replaced(RE_Replace(pattern.get(), W(u"<\\1>").c_str()));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(host::Utf8(replaced.get()), "<a>");
}

// Null is a valid argument here, not REE_NULLARG: both calls enter and write their trace line, but
// never reach the host's free.
TEST_F(PatternCalls, NullHandleAndStringAreReleasedAsNothing) {
    EXPECT_EQ(RE_DeletePattern(nullptr), REE_OK);
    EXPECT_EQ(RE_FreeReplacement(nullptr), REE_OK);
    EXPECT_EQ(host.LogMessages(), (std::vector<std::string>{"Function RE_DeletePattern entered",
                                                            "Function RE_FreeReplacement entered"}));
    EXPECT_EQ(host.freeCalls, 0);
}

// Not finding a match is a result rather than an error, so REE_NOMATCH is only returned while the
// last error stays REE_OK.
TEST_F(PatternCalls, MatchLogsOnlyItsTraceAndLeavesTheLastErrorOk) {
    host::PatternPtr pattern(RE_NewPattern(W(u"a").c_str()));
    ASSERT_TRUE(pattern);
    host.log.clear();
    EXPECT_EQ(RE_Match(pattern.get(), W(u"b").c_str()), REE_NOMATCH);
    EXPECT_EQ(RE_GetLastError(), REE_OK);
    EXPECT_EQ(RE_Match(pattern.get(), W(u"a").c_str()), REE_MATCH);
    EXPECT_EQ(RE_GetLastError(), REE_OK);
    EXPECT_EQ(host.LogMessages(),
              (std::vector<std::string>{"Function RE_Match entered", "Function RE_Match entered"}));
}

// Here REE_NOMATCH does become the last error, because RE_Replace returns a pointer and has no
// other way to say why it is null.
TEST_F(PatternCalls, ReplaceNeedsASuccessfulLatestMatch) {
    host::PatternPtr pattern(RE_NewPattern(W(u"(a)").c_str()));
    ASSERT_TRUE(pattern);
    host.log.clear();
    EXPECT_EQ(RE_Replace(pattern.get(), W(u"\\1").c_str()), nullptr);  // never matched
    EXPECT_EQ(RE_GetLastError(), REE_NOMATCH);
    ASSERT_EQ(RE_Match(pattern.get(), W(u"a").c_str()), REE_MATCH);
    ASSERT_EQ(RE_Match(pattern.get(), W(u"b").c_str()), REE_NOMATCH);
    EXPECT_EQ(RE_Replace(pattern.get(), W(u"\\1").c_str()), nullptr);  // the match before is gone
    EXPECT_EQ(RE_GetLastError(), REE_NOMATCH);
    // The refused replacements are reported through the last error only; no error line reaches the
    // log.
    for (const LogLine &line : host.log) EXPECT_EQ(line.level, RE_LOG_TRACE) << line;
}

TEST_F(PatternCalls, EachCompiledPatternWritesItsDumpOnce) {
    host::PatternPtr first(RE_NewPattern(W(u"ab|c").c_str()));
    ASSERT_TRUE(first);
    EXPECT_EQ(Count(host.dump, "Automaton flags: "), 1u);
    // rfind with position 0 can match only at the very start, so this tests for a prefix without
    // scanning the rest of the dump.
    EXPECT_EQ(host.dump.rfind("Automaton flags: Default\t  Start Node: 06\n\n", 0), 0u) << host.dump;
    // Emptied so that the failed compilation below can be seen to add nothing, and so that the
    // second pattern's header stands at position 0.
    host.dump.clear();
    EXPECT_EQ(RE_NewPattern(W(u"(ab").c_str()), nullptr);
    EXPECT_EQ(host.dump, "");
    // The options must be set before compiling, since the header of the dump shows those in force
    // at that time.
    RE_SetOptions(RE_OPT_EXACTMATCH | RE_OPT_IGNORECASE);
    host::PatternPtr second(RE_NewPattern(W(u"a").c_str()));
    ASSERT_TRUE(second);
    EXPECT_EQ(host.dump.rfind("Automaton flags: Ignore Case, Exact Match\t  Start Node: 01\n\n", 0), 0u)
        << host.dump;
}

// A null dump entry is accepted by RE_Init and merely turns the dump off; compilation still
// succeeds.
TEST_F(PatternCalls, WithoutADumpCallbackNothingIsWritten) {
    RE_CALLBACKS table = host.Callbacks();
    table.dump = nullptr;
    ASSERT_EQ(RE_Init(&table), REE_OK);
    host::PatternPtr pattern(RE_NewPattern(W(u"a+").c_str()));
    EXPECT_TRUE(pattern);
    EXPECT_EQ(host.dump, "");
}

// Throws at the first, second and seventh call of the callback, so the dump is cut off at
// different depths. The exception must not reach the host: it becomes a null result with
// REE_INTERNAL, one internal log line and no live block.
TEST_F(PatternCalls, AThrowingDumpCallbackFailsTheCompilationCleanly) {
    for (long call : {1L, 2L, 7L}) {
        SCOPED_TRACE(call);
        // The exact comparison below covers one round, so lines from the previous round have to
        // go.
        host.log.clear();
        host.dumpFault.ThrowAt(call);
        EXPECT_EQ(RE_NewPattern(W(u"(a|b)*c").c_str()), nullptr);
        EXPECT_EQ(RE_GetLastError(), REE_INTERNAL);
        EXPECT_EQ(host.log, (std::vector<LogLine>{kNewPatternTrace,
                                                  {RE_LOG_INTERNAL, REE_INTERNAL, "unexpected exception"}}));
        EXPECT_EQ(host.LiveBlocks(), 0u);
    }
}

TEST_F(PatternCalls, TheHostMayReleaseItsStringsWhenACallReturns) {
    host::RString patternText = W(u"(b+)");
    host::PatternPtr pattern(RE_NewPattern(patternText.c_str()));
    ASSERT_TRUE(pattern);
    // Overwrites the pattern's characters after compiling. A handle that still read them would
    // look for "xxxx" and find nothing in "abba".
    patternText.assign(patternText.size(), u'x');
    host::RString text = W(u"abba");
    ASSERT_EQ(RE_Match(pattern.get(), text.c_str()), REE_MATCH);
    // The match is [1,3). If RE_Replace went back to the host's buffer, it would give "[yy]"
    // instead of "[bb]".
    text.assign(text.size(), u'y');
    host::ReplacementPtr replaced(RE_Replace(pattern.get(), W(u"[\\1]").c_str()));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(host::Utf8(replaced.get()), "[bb]");
}

// Raw pointers are used because the handle and the replacement have to stay alive across RE_Close
// and be released by hand in the next session.
TEST_F(PatternCalls, AfterCloseNothingIsReleased) {
    RE_PATTERN *pattern = RE_NewPattern(W(u"(a)").c_str());
    ASSERT_TRUE(pattern);
    ASSERT_EQ(RE_Match(pattern, W(u"a").c_str()), REE_MATCH);
    RE_WCHAR *replaced = RE_Replace(pattern, W(u"\\1").c_str());
    ASSERT_TRUE(replaced);
    ASSERT_EQ(RE_Close(), REE_OK);
    // Counted after RE_Close, so blocks that RE_Close itself may free don't blur the comparison
    // below.
    const long frees = host.freeCalls;
    EXPECT_EQ(RE_DeletePattern(pattern), REE_NULLCALLBACK);
    EXPECT_EQ(RE_FreeReplacement(replaced), REE_NULLCALLBACK);
    EXPECT_EQ(RE_Match(pattern, W(u"a").c_str()), REE_NULLCALLBACK);
    EXPECT_EQ(RE_Replace(pattern, W(u"\\1").c_str()), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NULLCALLBACK);
    // The refused releases left both blocks allocated, so the host still owns them and can pass
    // them to a later session.
    EXPECT_EQ(host.freeCalls, frees);
    // Give everything back through a new session, as a careful host would.
    RE_CALLBACKS table = host.Callbacks();
    // The new session uses the same host callbacks, so the blocks return to the allocator they
    // came from.
    ASSERT_EQ(RE_Init(&table), REE_OK);
    EXPECT_EQ(RE_FreeReplacement(replaced), REE_OK);
    EXPECT_EQ(RE_DeletePattern(pattern), REE_OK);
}

}  // namespace

namespace {

class HandleResults : public host::HostTest {
protected:
    // Returns a reference into the handle, so each use sees the state after the latest call. It is
    // valid only while the pattern lives.
    static const CMatchResult &Of(const host::PatternPtr &pattern) {
        return host::ResultOf(pattern.get());
    }
};

// What a handle keeps of RE_Match's latest run: its own copy of the whole
// text and the spans after a match; nothing after a run without a match.
TEST_F(HandleResults, AreThoseOfTheLatestRunOnly) {
    host::PatternPtr pattern(RE_NewPattern(W(u"(b)").c_str()));
    ASSERT_TRUE(pattern);
    EXPECT_EQ(Of(pattern).m_matched, 0);
    host::RString text = W(u"abc");
    // Limits the recorded sizes to the blocks RE_Match asks for, leaving out those of the
    // compilation.
    host.mallocSizes.clear();
    ASSERT_EQ(RE_Match(pattern.get(), text.c_str()), REE_MATCH);
    EXPECT_EQ(Of(pattern).m_matched, 1);
    // Different addresses with equal characters show that the handle holds a copy, not the host's
    // pointer.
    EXPECT_NE(static_cast<const void *>(Of(pattern).TextAt(0)), static_cast<const void *>(text.c_str()));
    EXPECT_EQ(std::u16string(Of(pattern).TextAt(0), 3), u"abc");
    EXPECT_EQ(Of(pattern).Span(1).begin, 1u);
    // The copy of the text with its NUL, and the spans of the whole match
    // and the group, each in a fresh block behind its header.
    EXPECT_NE(std::find(host.mallocSizes.begin(), host.mallocSizes.end(), 4 * sizeof(char16_t) + 8),
              host.mallocSizes.end());
    // Searches for the size anywhere in the list, because a first match may allocate other blocks
    // as well.
    EXPECT_NE(std::find(host.mallocSizes.begin(), host.mallocSizes.end(), 2 * sizeof(REX_SPAN) + 8),
              host.mallocSizes.end());
    const size_t matched = host.LiveBlocks();
    ASSERT_EQ(RE_Match(pattern.get(), W(u"xyz").c_str()), REE_NOMATCH);
    EXPECT_EQ(Of(pattern).m_matched, 0);
    // The failed run gives back the text copy and the spans, two blocks, and keeps no copy of
    // "xyz". The other blocks of the handle stay.
    EXPECT_EQ(host.LiveBlocks(), matched - 2);
}

}  // namespace
