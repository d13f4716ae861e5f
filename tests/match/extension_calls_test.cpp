// The extension calls seen from a host: REX_Match's refusals, its text with
// a length (NUL an ordinary character), start offset and flags; the spans
// of REX_GetSpans (unset and empty groups apart, after RE_Match too); the
// group count; the error offset's life across RE_NewPattern calls; spans
// that come with the match and a warmed-up handle that asks for no block;
// and the message
// of a result code, given outside a session too. (Every code's message is
// checked against docs/api.md by tests/docs.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host.h"

namespace {

using host::W;

class ExtensionCalls : public host::HostTest {
protected:
    host::PatternPtr Compile(std::u16string_view pattern) {
        host::PatternPtr compiled(RE_NewPattern(W(pattern).c_str()));
        EXPECT_TRUE(compiled) << host::Utf8(W(pattern));
        return compiled;
    }

    // REX_Match over the whole of text.
    REE_RETCODE Match(RE_PATTERN *pattern, std::u16string_view text, size_t start = 0, uint32_t flags = 0) {
        return REX_Match(pattern, W(text).data(), text.size(), start, flags);
    }

    // The spans of groups 0 to count - 1 as "[b,e)" or "-", space-separated.
    static std::string Spans(RE_PATTERN *pattern, int count) {
        std::vector<REX_SPAN> spans(static_cast<size_t>(count));
        REE_RETCODE code = REX_GetSpans(pattern, spans.data(), count);
        if (code != REE_OK) return "code " + std::to_string(code);
        std::string out;
        for (const REX_SPAN &span : spans) {
            if (!out.empty()) out += ' ';
            out += span.begin == REX_UNSET ? std::string(span.end == REX_UNSET ? "-" : "half")
                                           : "[" + std::to_string(span.begin) + "," + std::to_string(span.end) + ")";
        }
        return out;
    }

    // The text of \1 after the latest match, "null" when RE_Replace refuses.
    static std::string Group1(RE_PATTERN *pattern) {
        host::ReplacementPtr replaced(RE_Replace(pattern, W(u"<\\1>").c_str()));
        return replaced ? host::Utf8(replaced.get()) : "null";
    }
};

TEST_F(ExtensionCalls, RefusalsComeBeforeTheFrameAndKeepTheLatestMatch) {
    host::PatternPtr pattern = Compile(u"(a)");
    ASSERT_EQ(Match(pattern.get(), u"xa"), REE_MATCH);
    host.log.clear();
    const struct {
        const char *what;
        RE_PATTERN *pattern;
        const RE_WCHAR *text;
        size_t length, start;
        uint32_t flags;
        REE_RETCODE code;
    } refusals[] = {
        {"null handle", nullptr, W(u"a").c_str(), 1, 0, 0, REE_NULLARG},
        {"null text with a length", pattern.get(), nullptr, 1, 0, 0, REE_NULLARG},
        {"start past the end", pattern.get(), W(u"a").c_str(), 1, 2, 0, REE_BADPARAM},
        {"unknown flag", pattern.get(), W(u"a").c_str(), 1, 0, 0x4, REE_BADPARAM},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(REX_Match(c.pattern, c.text, c.length, c.start, c.flags), c.code);
        EXPECT_EQ(RE_GetLastError(), c.code);
    }
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(Spans(pattern.get(), 2), "[1,2) [1,2)");
    EXPECT_EQ(Group1(pattern.get()), "<a>");
    // A null text of length 0 is the empty text.
    host::PatternPtr empty = Compile(u"^$");
    EXPECT_EQ(REX_Match(empty.get(), nullptr, 0, 0, 0), REE_MATCH);
    EXPECT_EQ(RE_GetLastError(), REE_OK);
}

TEST_F(ExtensionCalls, TextsHoldNulAndAnchorsHoldAtTheTextsEndsOnly) {
    const struct {
        const char16_t *pattern;
        std::u16string text;
        size_t start;
        uint32_t flags;
        const char *spans;  // groups 0 and 1, or the code
    } cases[] = {
        {u"^a\\x0000(b)$", std::u16string(u"a\0b", 3), 0, 0, "[0,3) [2,3)"},
        {u"a.(b)", std::u16string(u"a\0b", 3), 0, 0, "[0,3) [2,3)"},
        {u"[^x](b)", std::u16string(u"\0b", 2), 0, 0, "[0,2) [1,2)"},
        {u"(b)", u"bab", 1, 0, "[2,3) [2,3)"},
        {u"^(b)", u"bb", 1, 0, "code 2"},
        {u"(b)$", u"bab", 1, 0, "[2,3) [2,3)"},
        {u"(b)", u"a\nb", 0, 0, "code 2"},
        {u"(b)", u"a\nb", 0, REX_PASTLINEFEEDS, "[2,3) [2,3)"},
        {u"(b)", u"a\nb", 1, 0, "code 2"},
        {u"(b)", u"a\nb", 2, 0, "[2,3) [2,3)"},
        {u"(B)", u"ab", 0, REX_IGNORECASE, "[1,2) [1,2)"},
        {u"(B)", u"ab", 0, 0, "code 2"},
        {u"(b*)", u"ab", 2, 0, "[2,2) [2,2)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(host::Utf8(W(c.pattern)) + " from " + std::to_string(c.start));
        host::PatternPtr pattern = Compile(c.pattern);
        REE_RETCODE code = Match(pattern.get(), c.text, c.start, c.flags);
        EXPECT_EQ(code == REE_MATCH ? Spans(pattern.get(), 2) : "code " + std::to_string(code), c.spans);
    }
}

TEST_F(ExtensionCalls, IgnoreCaseIsTheFlagOrTheOptionsWord) {
    host::PatternPtr pattern = Compile(u"B");
    RE_SetOptions(RE_OPT_IGNORECASE);
    EXPECT_EQ(Match(pattern.get(), u"b"), REE_MATCH);
    EXPECT_EQ(Match(pattern.get(), u"b", 0, REX_IGNORECASE), REE_MATCH);
    RE_SetOptions(0);
    EXPECT_EQ(Match(pattern.get(), u"b"), REE_NOMATCH);
    EXPECT_EQ(Match(pattern.get(), u"b", 0, REX_IGNORECASE), REE_MATCH);
}

TEST_F(ExtensionCalls, SpansTellUnsetGroupsFromEmptyOnes) {
    host::PatternPtr pattern = Compile(u"(a)|(b*)c");
    EXPECT_EQ(REX_GroupCount(pattern.get()), 2);
    EXPECT_EQ(Spans(pattern.get(), 1), "code 2");  // no match yet
    EXPECT_EQ(RE_GetLastError(), REE_NOMATCH);
    ASSERT_EQ(RE_Match(pattern.get(), W(u"xc").c_str()), REE_MATCH);
    EXPECT_EQ(Spans(pattern.get(), 4), "[1,2) - [1,1) -");
    EXPECT_EQ(Spans(pattern.get(), 0), "");
    EXPECT_EQ(REX_GetSpans(pattern.get(), nullptr, 0), REE_OK);
    EXPECT_EQ(REX_GetSpans(pattern.get(), nullptr, 1), REE_NULLARG);
    REX_SPAN span;
    EXPECT_EQ(REX_GetSpans(pattern.get(), &span, -1), REE_BADPARAM);
    EXPECT_EQ(REX_GetSpans(nullptr, &span, 1), REE_NULLARG);
    ASSERT_EQ(RE_Match(pattern.get(), W(u"x").c_str()), REE_NOMATCH);
    EXPECT_EQ(Spans(pattern.get(), 1), "code 2");
    EXPECT_EQ(REX_GroupCount(nullptr), -1);
}

// The spans are found with the match, by whichever engine answered, and
// the span query runs nothing again: not after a session with another
// foldcase either (a query that ran the match again under the new fold
// gave [3,5) for the first case and an internal error for the second).
TEST_F(ExtensionCalls, TheSpansAreThoseTheMatchFound) {
    struct Case {
        const char16_t *pattern;
        const char16_t *text;
        const char *spans;
    };
    for (const Case &c : {Case{u"ab", u"xABab", "[1,3)"}, Case{u"abc", u"xABC", "[1,4)"},
                          Case{u"b+c", u"aaabbbcaa", "[3,7)"}}) {
        host::PatternPtr pattern = Compile(c.pattern);
        ASSERT_EQ(Match(pattern.get(), c.text, 0, REX_IGNORECASE), REE_MATCH);
        EXPECT_EQ(Spans(pattern.get(), 1), c.spans);
        host.foldcaseMapping = [](uint32_t ch) { return ch; };
        ReopenSession();
        host.mallocCalls = host.foldcaseCalls = 0;
        EXPECT_EQ(Spans(pattern.get(), 1), c.spans) << host::Utf8(W(c.pattern));
        EXPECT_EQ(host.foldcaseCalls, 0);
        EXPECT_EQ(host.mallocCalls, 0);
        host.foldcaseMapping = nullptr;
        ReopenSession();
    }
}

// Once a handle has run, a REX_Match asks the host for no block: the spans
// and the copy of the match go into buffers it keeps, grown only for a
// match longer than any before it.
TEST_F(ExtensionCalls, AHandleThatHasRunAsksForNoBlock) {
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"mail ann" + std::u16string(size_t(i % 7), u'n') + u"@host" + std::u16string(size_t(i % 5), u't') +
                u" and bob@site\n";
    for (const char16_t *source : {u"(\\w+)@(\\w+)", u"\\w+@\\w+", u"ann|bob", u"(ann|bob)"}) {
        host::PatternPtr pattern = Compile(source);
        ASSERT_EQ(Match(pattern.get(), text, 0, REX_PASTLINEFEEDS), REE_MATCH);  // builds the caches
        size_t longest = 0, count = 0;
        host.mallocCalls = 0;
        for (size_t at = 0; Match(pattern.get(), text, at, REX_PASTLINEFEEDS) == REE_MATCH; ++count) {
            REX_SPAN span;
            ASSERT_EQ(REX_GetSpans(pattern.get(), &span, 1), REE_OK);
            longest = std::max(longest, span.end - span.begin);
            at = span.end;
        }
        EXPECT_GE(count, 400u) << host::Utf8(W(source));
        // The copy of the first match may grow to the longest, doubling.
        EXPECT_LE(host.mallocCalls, 3) << host::Utf8(W(source)) << ", the longest match " << longest;
        host.mallocCalls = 0;
        for (size_t at = 0; Match(pattern.get(), text, at, REX_PASTLINEFEEDS) == REE_MATCH;) {
            REX_SPAN span;
            REX_GetSpans(pattern.get(), &span, 1);
            at = span.end;
        }
        EXPECT_EQ(host.mallocCalls, 0) << host::Utf8(W(source));
    }
}

TEST_F(ExtensionCalls, TheErrorOffsetBelongsToTheLatestNewPattern) {
    EXPECT_EQ(RE_NewPattern(W(u"ab)c").c_str()), nullptr);
    EXPECT_EQ(REX_GetErrorOffset(), 2u);
    host::PatternPtr ok = Compile(u"abc");
    EXPECT_EQ(REX_GetErrorOffset(), REX_UNSET);
    EXPECT_EQ(RE_NewPattern(W(u"[a").c_str()), nullptr);
    EXPECT_EQ(REX_GetErrorOffset(), 2u);
    EXPECT_EQ(RE_NewPattern(nullptr), nullptr);
    EXPECT_EQ(REX_GetErrorOffset(), REX_UNSET);
    // Exhausted memory has no place in the pattern.
    host.mallocFault.FailAt(1);
    EXPECT_EQ(RE_NewPattern(W(u"abc").c_str()), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NOMEMORY);
    EXPECT_EQ(REX_GetErrorOffset(), REX_UNSET);
}

// A host reports a failure from the last error and the error offset alone;
// asking for the message changes neither, logs nothing, and needs no session.
TEST_F(ExtensionCalls, TheMessageOfACodeNeedsNoFrameNorSession) {
    EXPECT_EQ(RE_NewPattern(W(u"a(b").c_str()), nullptr);
    host.log.clear();
    EXPECT_STREQ(REX_ErrorMessage(RE_GetLastError()), "a missing or superfluous parenthesis");
    EXPECT_EQ(RE_GetLastError(), REE_PAREN);
    EXPECT_EQ(REX_GetErrorOffset(), 3u);
    EXPECT_TRUE(host.log.empty()) << "no entry trace";
    EXPECT_STREQ(REX_ErrorMessage(static_cast<REE_RETCODE>(3)), "unknown result code") << "a value no code has";
    EXPECT_STREQ(REX_ErrorMessage(static_cast<REE_RETCODE>(-1)), "unknown result code");

    ASSERT_EQ(RE_Close(), REE_OK);
    EXPECT_EQ(RE_NewPattern(W(u"a").c_str()), nullptr);
    EXPECT_STREQ(REX_ErrorMessage(RE_GetLastError()),
                 "the library is not initialised (before RE_Init or after RE_Close)");
    RE_CALLBACKS table = host.Callbacks();
    ASSERT_EQ(RE_Init(&table), REE_OK);
}

}  // namespace
