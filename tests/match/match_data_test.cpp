// Match data seen from a host: REX_MatchInto writes its results into the
// data and leaves the handle's latest match alone; one data serves patterns
// of any number of groups, and outlives the pattern it last matched; the
// refusals (impossible lengths among them) come before the data is touched;
// a failed allocation anywhere leaves nothing behind; warmed-up data asks
// for no block. Threads sharing one handle are tested in tests/windows'
// threads host (natively and under Wine).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host.h"

namespace {

using host::W;

// Exercises match data through a GoogleTest fixture whose helpers turn library calls into values
// that are easy to compare. A test compiles a pattern, makes a data object, matches text into it,
// then reads it back as a string of spans or as an expanded template. Both readers take only the
// data, so whatever they report must be stored there, not in the pattern handle. Before a
// successful match, or after a failed one, they yield REE_NOMATCH. The host object from the
// fixture supplies the log, the allocation count and the injected malloc failures. DataPtr
// releases the data on every path out of a test.
struct DataDeleter {
    void operator()(REX_MATCHDATA *data) const { REX_DeleteMatchData(data); }
};
using DataPtr = std::unique_ptr<REX_MATCHDATA, DataDeleter>;

class MatchData : public host::HostTest {
protected:
    // A failed compilation is recorded with EXPECT, which doesn't stop the test, so the caller
    // then receives a null PatternPtr.
    host::PatternPtr Compile(std::u16string_view pattern) {
        host::PatternPtr compiled(RE_NewPattern(W(pattern).c_str()));
        EXPECT_TRUE(compiled) << host::Utf8(W(pattern));
        return compiled;
    }

    static REE_RETCODE MatchInto(const RE_PATTERN *pattern, std::u16string_view text, REX_MATCHDATA *data,
                                 size_t start = 0) {
        // The converted text is a temporary that dies at the end of this statement. Later calls to
        // Expanded therefore work only if the data doesn't depend on the caller's buffer.
        return REX_MatchInto(pattern, W(text).data(), text.size(), start, 0, data);
    }

    // Spans of groups 0 to count - 1 as "[b,e)" or "-"; "code N" for a refusal.
    static std::string Spans(const REX_MATCHDATA *data, int count) {
        // count may exceed the pattern's groups plus one: the surplus entries come back as
        // REX_UNSET and print as "-", just like a group that took no part.
        std::vector<REX_SPAN> spans(static_cast<size_t>(count));
        REE_RETCODE code = REX_GetMatchSpans(data, spans.data(), count);
        if (code != REE_OK) return "code " + std::to_string(code);
        std::string out;
        for (const REX_SPAN &span : spans)
            out += (out.empty() ? "" : " ") + (span.begin == REX_UNSET ? std::string("-")
                                                                       : "[" + std::to_string(span.begin) + "," +
                                                                             std::to_string(span.end) + ")");
        return out;
    }

    // The template expanded against data's latest match; "null" with the last error for none.
    static std::string Expanded(const REX_MATCHDATA *data, std::u16string_view templ) {
        // The template is a temporary as well, while the result is an owned block that
        // ReplacementPtr releases after its text has been copied out.
        host::ReplacementPtr replaced(REX_ReplaceMatch(data, W(templ).c_str()));
        return replaced ? host::Utf8(replaced.get()) : "null " + std::to_string(RE_GetLastError());
    }
};

// Handle and data get different matches of one pattern, so a mix-up shows: the handle matched "a"
// without group 2, the data matches "xab" with both groups.
TEST_F(MatchData, MatchIntoLeavesTheHandlesLatestMatchAlone) {
    host::PatternPtr pattern = Compile(u"(a)(b)?");
    ASSERT_EQ(RE_Match(pattern.get(), W(u"a").c_str()), REE_MATCH);
    DataPtr data(REX_NewMatchData(pattern.get()));
    ASSERT_TRUE(data);
    // The handle has already matched here, yet new data made from it starts without a match.
    EXPECT_EQ(Spans(data.get(), 1), "code " + std::to_string(REE_NOMATCH)) << "no match yet";
    EXPECT_EQ(Expanded(data.get(), u"x"), "null " + std::to_string(REE_NOMATCH));

    ASSERT_EQ(MatchInto(pattern.get(), u"xab", data.get()), REE_MATCH);
    // In "xab" the whole match is [1,3), group 1 is [1,2) and group 2 is [2,3). Index 3 is beyond
    // the pattern's groups, hence "-".
    EXPECT_EQ(Spans(data.get(), 4), "[1,3) [1,2) [2,3) -");
    EXPECT_EQ(Expanded(data.get(), u"<\\2\\1>"), "<ba>");
    host::ReplacementPtr handles(RE_Replace(pattern.get(), W(u"<\\2\\1>").c_str()));
    EXPECT_EQ(host::Utf8(handles.get()), "<a>") << "the handle keeps its own match";

    // A run without a match also discards the match the data held before.
    ASSERT_EQ(MatchInto(pattern.get(), u"xyz", data.get()), REE_NOMATCH);
    EXPECT_EQ(Spans(data.get(), 1), "code " + std::to_string(REE_NOMATCH));
    // Starting at 2 skips the 'a' at offset 1, which would otherwise match alone as [1,2). The
    // offsets still count from the beginning of the text, not from start.
    ASSERT_EQ(MatchInto(pattern.get(), u"ba ab", data.get(), 2), REE_MATCH);
    EXPECT_EQ(Spans(data.get(), 3), "[3,5) [3,4) [4,5)");
}

// Data made for no pattern grows to each; its results outlive the pattern.
TEST_F(MatchData, OneDataServesEveryPatternAndOutlivesThem) {
    DataPtr data(REX_NewMatchData(nullptr));
    ASSERT_TRUE(data);
    {
        // Ten groups make the data hold eleven spans, although a template can refer only to the
        // first nine groups.
        host::PatternPtr many = Compile(u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)");
        ASSERT_EQ(MatchInto(many.get(), u"-abcdefghij", data.get()), REE_MATCH);
        EXPECT_EQ(Expanded(data.get(), u"\\9\\1"), "ia");
    }
    // The handle was deleted at the closing brace, so this expansion can draw on nothing but the
    // data.
    EXPECT_EQ(Expanded(data.get(), u"\\3"), "c") << "after its pattern is deleted";
    host::PatternPtr one = Compile(u"(y)");
    ASSERT_EQ(MatchInto(one.get(), u"xy", data.get()), REE_MATCH);
    // Index 2 held group 2 of the ten-group match. It must read as unset now, or a stale span
    // would leak into the smaller pattern's results and into the expansion below.
    EXPECT_EQ(Spans(data.get(), 3), "[1,2) [1,2) -");
    EXPECT_EQ(Expanded(data.get(), u"\\1\\2"), "y");
}

TEST_F(MatchData, RefusalsComeBeforeTheDataIsTouched) {
    host::PatternPtr pattern = Compile(u"(a)");
    DataPtr data(REX_NewMatchData(pattern.get()));
    // Sets the match that must survive the refusals: [1,2) for both the whole and the group.
    ASSERT_EQ(MatchInto(pattern.get(), u"xa", data.get()), REE_MATCH);
    // Here the 'a' is at offset 2, so a refused call that matched anyway would leave [2,3) in the
    // data and fail the final span check.
    const std::u16string text = W(u"xxa");
    const RE_WCHAR *a = reinterpret_cast<const RE_WCHAR *>(text.c_str());
    // Four bytes remain from this address to the top of the address space, while the four
    // characters claimed in the table need eight.
    const auto *top = reinterpret_cast<const RE_WCHAR *>(UINTPTR_MAX - 3);  // never read
    const struct {
        const char *what;
        const RE_PATTERN *pattern;
        const RE_WCHAR *text;
        size_t length, start;
        uint32_t flags;
        REX_MATCHDATA *data;
        REE_RETCODE code;
    } refusals[] = {
        {"null handle", nullptr, a, 3, 0, 0, data.get(), REE_NULLARG},
        {"null data", pattern.get(), a, 3, 0, 0, nullptr, REE_NULLARG},
        {"null text with a length", pattern.get(), nullptr, 1, 0, 0, data.get(), REE_NULLARG},
        {"start past the end", pattern.get(), a, 3, 4, 0, data.get(), REE_BADPARAM},
        {"unknown flag", pattern.get(), a, 3, 0, 0x4, data.get(), REE_BADPARAM},
        {"the largest length and start", pattern.get(), a, SIZE_MAX, SIZE_MAX, 0, data.get(), REE_BADPARAM},
        {"the largest length, start below it", pattern.get(), a, SIZE_MAX, SIZE_MAX - 1, 0, data.get(),
         REE_BADPARAM},
        {"the largest length from 0", pattern.get(), a, SIZE_MAX, 0, 0, data.get(), REE_BADPARAM},
        {"a length past the longest text", pattern.get(), a, size_t(1) << 31, 0, 0, data.get(), REE_BADPARAM},
        {"a text that runs past the address space", pattern.get(), top, 4, 0, 0, data.get(), REE_BADPARAM},
    };
    host.log.clear();
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(REX_MatchInto(c.pattern, c.text, c.length, c.start, c.flags, c.data), c.code);
        EXPECT_EQ(RE_GetLastError(), c.code);
        // REX_Match takes no data, so the null data row doesn't apply to it. The null handle row
        // is skipped because this call passes the valid pattern and would not be refused.
        if (c.pattern && c.data) {
            EXPECT_EQ(REX_Match(pattern.get(), c.text, c.length, c.start, c.flags), c.code) << "REX_Match too";
        }
    }
    // A refused call doesn't even write a trace line.
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(Spans(data.get(), 2), "[1,2) [1,2)");

    REX_SPAN span;
    EXPECT_EQ(REX_GetMatchSpans(nullptr, &span, 1), REE_NULLARG);
    EXPECT_EQ(REX_GetMatchSpans(data.get(), nullptr, 1), REE_NULLARG);
    EXPECT_EQ(REX_GetMatchSpans(data.get(), &span, -1), REE_BADPARAM);
    EXPECT_EQ(REX_ReplaceMatch(nullptr, W(u"x").c_str()), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NULLARG);
    EXPECT_EQ(REX_ReplaceMatch(data.get(), nullptr), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NULLARG);
    EXPECT_EQ(REX_DeleteMatchData(nullptr), REE_OK);
}

// Every allocation of making data, matching into it and expanding against
// it fails in turn: the call says REE_NOMEMORY, nothing is left behind, and
// the same calls succeed afterwards. Warmed up, the calls ask for no block.
TEST_F(MatchData, AFailedAllocationAnywhereLeavesNothingAndWarmedUpDataAsksForNone) {
    host::PatternPtr pattern = Compile(u"(\\w+)@(\\w+)");
    const std::u16string text = u"write to ada@engine or bob@host";
    // Runs the whole life of one data object and returns the first error, or REE_OK once the text
    // is exhausted. It captures pattern by reference, so the swap in the loop below takes effect
    // here.
    auto all = [&]() -> REE_RETCODE {
        DataPtr data(REX_NewMatchData(pattern.get()));
        if (!data) return RE_GetLastError();
        // Ends because a match has at least three characters, so start keeps growing: the matches
        // are [9,19) and [23,31), and the search from 31 finds nothing.
        for (size_t start = 0;;) {
            REE_RETCODE code = MatchInto(pattern.get(), text, data.get(), start);
            if (code == REE_NOMATCH) return REE_OK;
            if (code != REE_MATCH) return code;
            REX_SPAN span;
            if (REX_GetMatchSpans(data.get(), &span, 1) != REE_OK) return RE_GetLastError();
            host::ReplacementPtr expanded(REX_ReplaceMatch(data.get(), W(u"\\2/\\1").c_str()));
            if (!expanded) return RE_GetLastError();
            start = span.end;
        }
    };
    ASSERT_EQ(all(), REE_OK);
    // Has no upper bound: n grows until a run finishes with the fault still armed, which means it
    // made fewer than n allocations.
    for (long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        // A handle that has matched before may reuse its blocks and allocate less, so each round
        // needs a new one. Compiling before the fault is armed keeps the compiler's allocations
        // out of the count.
        host::PatternPtr fresh = Compile(u"(\\w+)@(\\w+)");
        pattern.swap(fresh);
        host.mallocFault.FailAt(n);
        const REE_RETCODE code = all();
        // Must be read before Disarm, which would make a fault that never fired look like one that
        // did.
        const bool hit = !host.mallocFault.Armed();
        host.mallocFault.Disarm();
        if (!hit) {
            EXPECT_EQ(code, REE_OK);
            break;
        }
        EXPECT_EQ(code, REE_NOMEMORY);
        EXPECT_EQ(all(), REE_OK) << "after the failure";
    }

    DataPtr data(REX_NewMatchData(pattern.get()));
    ASSERT_EQ(MatchInto(pattern.get(), text, data.get()), REE_MATCH);
    host.mallocCalls = 0;
    // Starts 0 and 5 both find "ada@engine" and 20 finds "bob@host", so reuse is checked for
    // repeated and for different matches.
    for (size_t start : {0, 5, 20}) ASSERT_EQ(MatchInto(pattern.get(), text, data.get(), start), REE_MATCH);
    EXPECT_EQ(host.mallocCalls, 0);
}

}  // namespace
