// Patterns the compiler refuses: every pattern error with its code and exact
// message, the limits on nesting, automaton size, bounds and groups, and the
// unexpected-character message in UTF-8. Each refusal returns a null handle,
// logs exactly one report, writes no dump and gives every block back.
#include <string>
#include <vector>

#include "compile/limits.h"
#include "host.h"
#include "pattern_error_cases.h"

namespace {

using host::HostTest;
using host::LogLine;
using host::RString;
using host::W;
using namespace pattern_error_cases;

const char kNoMemory[] = "Cannot REALLOC() enough memory!\n";

class PatternErrorTest : public HostTest {
protected:
    // Compiles pattern, which must fail with code and report message at
    // level, and leave nothing behind.
    void ExpectRefused(const RString &pattern, REE_RETCODE code, const std::string &message,
                       int level = RE_LOG_ERROR) {
        host.log.clear();
        host.dumpPieces.clear();
        EXPECT_EQ(RE_NewPattern(pattern.c_str()), nullptr);
        EXPECT_EQ(RE_GetLastError(), code);
        EXPECT_EQ(host.log, (std::vector<LogLine>{{RE_LOG_TRACE, REE_OK, "Function RE_NewPattern entered"},
                                                  {level, code, message}}));
        EXPECT_TRUE(host.dumpPieces.empty());
        EXPECT_EQ(host.LiveBlocks(), 0u);
    }
};

TEST_F(PatternErrorTest, EachErrorHasItsCodeAndMessage) {
    for (const BadPattern &bad : PatternErrors()) {
        SCOPED_TRACE(host::Utf8(W(bad.pattern)));
        ExpectRefused(W(bad.pattern), bad.code, bad.message);
    }
}

TEST_F(PatternErrorTest, TheUnexpectedCharacterIsWrittenInUtf8) {
    struct Case {
        char16_t star;
        const char *shown;
    };
    const Case cases[] = {
        {u'\x00E9', "\xC3\xA9"},
        {u'\x20AC', "\xE2\x82\xAC"},
        {u'\xD800', "\xED\xA0\x80"},  // a lone surrogate in its three-byte form
        {u'\xDFFF', "\xED\xBF\xBF"},
        {u'\xDC85', "\x85"},  // the invalid byte it stands for
        {u'\x0001', "\x01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.star));
        RString special = W(u"^$\\.[-]*+?(){}|");
        special[7] = c.star;
        ASSERT_EQ(RE_SetSpecialChars(special.c_str()), REE_OK);
        ExpectRefused(RString(1, c.star) + W(u"a"), REE_UNEXPECTED, Unexpected(c.shown));
    }
}

// Group nesting is limited: a deeper pattern is refused as an exhausted resource.
TEST_F(PatternErrorTest, NestingDeeperThanTheLimitIsRefused) {
    auto nested = [](int depth) {
        return RString(depth, u'(') + W(u"a") + RString(depth, u')');
    };
    RE_PATTERN *deepest = RE_NewPattern(nested(kMaxGroupDepth).c_str());
    EXPECT_NE(deepest, nullptr) << RE_GetLastError();
    EXPECT_EQ(RE_DeletePattern(deepest), REE_OK);
    ExpectRefused(nested(kMaxGroupDepth + 1), REE_NOMEMORY, kNoMemory, RE_LOG_INTERNAL);
    ExpectRefused(RString(100000, u'('), REE_NOMEMORY, kNoMemory, RE_LOG_INTERNAL);
    // A refused compilation leaves no depth behind for the next one.
    deepest = RE_NewPattern(nested(kMaxGroupDepth).c_str());
    EXPECT_NE(deepest, nullptr) << RE_GetLastError();
    EXPECT_EQ(RE_DeletePattern(deepest), REE_OK);
    // Depth counts open groups, not groups: many groups side by side are fine.
    RString flat;
    for (int i = 0; i < kMaxGroupDepth + 10; ++i)
        flat += W(u"(a)");
    RE_PATTERN *wide = RE_NewPattern(flat.c_str());
    EXPECT_NE(wide, nullptr) << RE_GetLastError();
    EXPECT_EQ(RE_DeletePattern(wide), REE_OK);
}

// The node cap: '^' and bounds of 'a' that add up to n - 1 make n nodes.
TEST_F(PatternErrorTest, AutomataAreCappedInSize) {
    auto nodes = [](uint32_t n) {
        RString pattern = W(u"^");
        for (uint32_t left = n - 1; left > 0;) {
            uint32_t chunk = left < 65535 ? left : 65535;
            pattern += W(u"a{") + host::WFromBytes(std::to_string(chunk)) + W(u"}");
            left -= chunk;
        }
        return pattern;
    };
    RE_PATTERN *largest = RE_NewPattern(nodes(kMaxNodes).c_str());
    EXPECT_NE(largest, nullptr) << RE_GetLastError();
    EXPECT_EQ(RE_DeletePattern(largest), REE_OK);
    host.dump.clear();
    host.dumpPieces.clear();
    host.dumpFormats.clear();
    const RString tooLarge[] = {
        nodes(kMaxNodes + 1),
        W(u"(a{65535}){7}"),
        W(u"((a)){0,65535}"),
        W(u"(a{1000}){1000}"),
        W(u"((a{1000}){1000}){1000}"),
        W(u"(((((((((a{9}){9}){9}){9}){9}){9}){9}){9}){9})"),
    };
    for (const RString &pattern : tooLarge) {
        SCOPED_TRACE(host::Utf8(pattern));
        ExpectRefused(pattern, REE_NOMEMORY, kNoMemory, RE_LOG_INTERNAL);
    }
    // The copies are counted before they are made: the refusal comes right
    // after the first copy of the group, not at the cap.
    host.mallocCalls = 0;
    ExpectRefused(W(u"((a{1000}){1000}){1000}"), REE_NOMEMORY, kNoMemory, RE_LOG_INTERNAL);
    EXPECT_LT(host.mallocCalls, 1500);
}

TEST_F(PatternErrorTest, MoreGroupsThanNumbersAreRefused) {
    RString groups;
    for (int i = 0; i <= kMaxGroups; ++i)
        groups += W(u"()");
    ExpectRefused(groups, REE_NOMEMORY, kNoMemory, RE_LOG_INTERNAL);
}

}  // namespace
