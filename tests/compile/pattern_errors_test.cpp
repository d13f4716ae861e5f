// Patterns the compiler refuses: every pattern error with its code and exact
// message, the limits on nesting, automaton size, bounds and groups, and the
// unexpected-character message in UTF-8. Each refusal returns a null handle,
// logs exactly one report, writes no dump and gives every block back.
#include <string>
#include <vector>

#include "compile/limits.h"
#include "host.h"

namespace {

using host::HostTest;
using host::LogLine;
using host::RString;
using host::W;

struct BadPattern {
    std::u16string pattern;
    REE_RETCODE code;
    std::string message;
};

const char kEmptyAtom[] = "?, *, + or {} follows an empty atom";
const char kNoSetEnd[] = "no end of set (']') character";
const char kRangeWithSet[] = "range with a predefined set";
const char kSetExclusive[] = "only inclusive predefined sets allowed within sets";
const char kSuperfluous[] = "superfluous parenthesis in regular expression";
const char kNoMemory[] = "Cannot REALLOC() enough memory!\n";

std::string Unexpected(const char *shown) {
    return std::string("Unexpected character: '") + shown + "' found (missing escape?)";
}

const std::vector<BadPattern> &PatternErrors() {
    static const std::vector<BadPattern> table = {
        {u"", REE_EMPTYPATTERN, "empty regular expression"},
        // Escapes.
        {u"\\", REE_TRAILINGESCAPE, "escape at end of string"},
        {u"ab\\", REE_TRAILINGESCAPE, "escape at end of string"},
        {u"[a\\", REE_TRAILINGESCAPE, "escape at end of string"},
        {u"\\x", REE_BADHEX, "illegal hexadecimal spec."},
        {u"\\x41", REE_BADHEX, "illegal hexadecimal spec."},
        {u"\\x4G00", REE_BADHEX, "illegal hexadecimal spec."},
        {u"[\\x12]", REE_BADHEX, "illegal hexadecimal spec."},
        // Bounds.
        {u"a{", REE_BADDIGIT, "invalid digit"},
        {u"a{,3}", REE_BADDIGIT, "invalid digit"},
        {u"a{}", REE_BADDIGIT, "invalid digit"},
        {u"a{ 3}", REE_BADDIGIT, "invalid digit"},
        {u"a{3,x}", REE_BADDIGIT, "invalid digit"},
        {u"a{3", REE_NOBRACE, "Missing '}'"},
        {u"a{3,4", REE_NOBRACE, "Missing '}'"},
        {u"a{3x}", REE_NOBRACE, "Missing '}'"},
        {u"a{3,4,5}", REE_NOBRACE, "Missing '}'"},
        {u"a{0}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{0,0}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{3,2}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{65536}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{0,65536}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{70000,}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{99999999999999999999}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{1,99999999999999999999}", REE_BADLIMIT, "invalid upper limit"},
        // Quantifiers on atoms that can match the empty text.
        {u"^*", REE_EMPTYATOM, kEmptyAtom},
        {u"$+", REE_EMPTYATOM, kEmptyAtom},
        {u"()?", REE_EMPTYATOM, kEmptyAtom},
        {u"(a*)+", REE_EMPTYATOM, kEmptyAtom},
        {u"(a|)*", REE_EMPTYATOM, kEmptyAtom},
        {u"(|a){2}", REE_EMPTYATOM, kEmptyAtom},
        {u"^{2,}", REE_EMPTYATOM, kEmptyAtom},
        {u"(()|a)+?", REE_EMPTYATOM, kEmptyAtom},
        {u"x(^$)??", REE_EMPTYATOM, kEmptyAtom},
        // Quantifier characters where an atom must begin.
        {u"*a", REE_UNEXPECTED, Unexpected("*")},
        {u"+", REE_UNEXPECTED, Unexpected("+")},
        {u"?", REE_UNEXPECTED, Unexpected("?")},
        {u"{", REE_UNEXPECTED, Unexpected("{")},
        {u"{1}", REE_UNEXPECTED, Unexpected("{")},
        {u"a**", REE_UNEXPECTED, Unexpected("*")},
        {u"a+*", REE_UNEXPECTED, Unexpected("*")},
        {u"(*)", REE_UNEXPECTED, Unexpected("*")},
        {u"a|*", REE_UNEXPECTED, Unexpected("*")},
        {u"a{1}?", REE_UNEXPECTED, Unexpected("?")},
        {u"a{1,1}*", REE_UNEXPECTED, Unexpected("*")},
        {u"a*??", REE_UNEXPECTED, Unexpected("?")},
        {u"a{2}{3}", REE_UNEXPECTED, Unexpected("{")},
        // Bracket sets.
        {u"[", REE_NOSETEND, kNoSetEnd},
        {u"[a", REE_NOSETEND, kNoSetEnd},
        {u"[]", REE_NOSETEND, kNoSetEnd},
        {u"[^]", REE_NOSETEND, kNoSetEnd},
        {u"[a-z", REE_NOSETEND, kNoSetEnd},
        {u"[\\d", REE_NOSETEND, kNoSetEnd},
        {u"[\\x0000-", REE_NOSETEND, kNoSetEnd},
        {u"[a-", REE_BADRANGE, "start is over end"},
        {u"[\\x0100-", REE_BADRANGE, "range crosses page"},
        {u"[z-a]", REE_BADRANGE, "start is over end"},
        {u"[z-a", REE_BADRANGE, "start is over end"},
        {u"[\\x00FF-\\x0100]", REE_BADRANGE, "range crosses page"},
        {u"[\\xFFFF-\\x0000]", REE_BADRANGE, "range crosses page"},
        {u"[\\W]", REE_SETEXCLUSIVE, kSetExclusive},
        {u"[a\\S]", REE_SETEXCLUSIVE, kSetExclusive},
        {u"[\\D-z]", REE_SETEXCLUSIVE, kSetExclusive},
        {u"[\\d-z]", REE_RANGEWITHSET, kRangeWithSet},
        {u"[a-\\d]", REE_RANGEWITHSET, kRangeWithSet},
        {u"[a-\\D]", REE_RANGEWITHSET, kRangeWithSet},
        // Parentheses.
        {u")", REE_ILLEGAL, "illegal regular expression"},
        {u")a", REE_ILLEGAL, "illegal regular expression"},
        {u")(", REE_ILLEGAL, "illegal regular expression"},
        {u"a)", REE_PAREN, kSuperfluous},
        {u"(a))", REE_PAREN, kSuperfluous},
        {u"a|)", REE_PAREN, kSuperfluous},
        {u"(", REE_PAREN, "Missing ')'"},
        {u"(a", REE_PAREN, "Missing ')'"},
        {u"((a)", REE_PAREN, "Missing ')'"},
        {u"(a|b", REE_PAREN, "Missing ')'"},
        // The first error met from the left decides.
        {u"a{0}(", REE_BADLIMIT, "invalid upper limit"},
        {u"(*", REE_UNEXPECTED, Unexpected("*")},
        {u"[z-a\\", REE_BADRANGE, "start is over end"},
        {u"(a)\\", REE_TRAILINGESCAPE, "escape at end of string"},
        {u"a{2,1}*", REE_BADLIMIT, "invalid upper limit"},
    };
    return table;
}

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
        {u'\xD800', "?"},
        {u'\xDFFF', "?"},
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

// Group nesting is limited so that the parser's recursion stays small.
TEST_F(PatternErrorTest, NestingDeeperThanTheLimitIsRefused) {
    auto nested = [](int depth) {
        return RString(depth, u'(') + W(u"a") + RString(depth, u')');
    };
    RE_PATTERN *deepest = RE_NewPattern(nested(kMaxGroupDepth).c_str());
    EXPECT_NE(deepest, nullptr) << RE_GetLastError();
    EXPECT_EQ(RE_DeletePattern(deepest), REE_OK);
    ExpectRefused(nested(kMaxGroupDepth + 1), REE_NOMEMORY, kNoMemory, RE_LOG_INTERNAL);
    ExpectRefused(RString(100000, u'('), REE_NOMEMORY, kNoMemory, RE_LOG_INTERNAL);
    // Depth counts open groups, not groups: many groups side by side are fine.
    RString flat;
    for (int i = 0; i < kMaxGroupDepth + 10; ++i)
        flat += W(u"(a)");
    RE_PATTERN *wide = RE_NewPattern(flat.c_str());
    EXPECT_NE(wide, nullptr) << RE_GetLastError();
    EXPECT_EQ(RE_DeletePattern(wide), REE_OK);
}

// The node cap: 'a{n}' has n nodes and the two of the search prefix.
TEST_F(PatternErrorTest, AutomataAreCappedInSize) {
    auto copies = [](uint32_t n) { return W(u"a{") + host::WFromBytes(std::to_string(n)) + W(u"}"); };
    RE_PATTERN *largest = RE_NewPattern(copies(kMaxNodes - 2).c_str());
    EXPECT_NE(largest, nullptr) << RE_GetLastError();
    EXPECT_EQ(RE_DeletePattern(largest), REE_OK);
    host.dump.clear();
    host.dumpPieces.clear();
    host.dumpFormats.clear();
    const RString tooLarge[] = {
        copies(kMaxNodes - 1),
        W(u"a{65535}"),
        W(u"a{1,65535}"),
        W(u"(a{1000}){1000}"),
        W(u"((a{1000}){1000}){1000}"),
        W(u"(((((((((a{9}){9}){9}){9}){9}){9}){9}){9}){9})"),
    };
    for (const RString &pattern : tooLarge) {
        SCOPED_TRACE(host::Utf8(pattern));
        ExpectRefused(pattern, REE_NOMEMORY, kNoMemory, RE_LOG_INTERNAL);
    }
}

TEST_F(PatternErrorTest, MoreGroupsThanNumbersAreRefused) {
    RString groups;
    for (int i = 0; i <= kMaxGroups; ++i)
        groups += W(u"()");
    ExpectRefused(groups, REE_NOMEMORY, kNoMemory, RE_LOG_INTERNAL);
}

}  // namespace
