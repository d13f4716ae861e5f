// Pins the reference matcher on hand-checked cases, so that the differential
// tests compare the library with an oracle that is itself right: captures of
// priority-ordered matching, the search rule, Exact Match, Ignore Case, the
// class escapes and sets, and the pattern errors with their messages.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "reference_matcher.h"
#include "reference_parser.h"

namespace reference {
namespace {

// Groups written as their texts, "-" for a group that took no part.
std::string Show(const Result &r, std::u16string_view text) {
    if (r.outcome == Result::TooLong) return "too long";
    if (r.outcome == Result::NoMatch) return "no match";
    std::string out = "match";
    for (const Capture &c : r.groups) {
        out += " ";
        if (c.begin < 0) {
            out += "-";
            continue;
        }
        out += "'";
        for (long i = c.begin; i < c.end; ++i) out += char(text[size_t(i)]);
        out += "'";
    }
    return out;
}

uint32_t AsciiLower(uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

struct MatchCase {
    const char16_t *pattern;
    const char16_t *text;
    const char *expected;
    bool exact = false;
    bool ignoreCase = false;
};

class ReferenceMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ReferenceMatch, FindsTheFirstMatchOfABacktracker) {
    const MatchCase &c = GetParam();
    Syntax syntax;
    syntax.exactMatch = c.exact;
    Pattern p = ParseReference(c.pattern, syntax);
    ASSERT_EQ(p.error, REE_OK) << p.message;
    Fold fold;
    if (c.ignoreCase) fold = AsciiLower;
    EXPECT_EQ(Show(MatchReference(p, c.text, fold), c.text), c.expected);
}

const MatchCase kMatchCases[] = {
    // Priority: alternatives as written, greedy and lazy repetition.
    {u"(a|ab)(c|bcd)(d*)", u"abcd", "match 'a' 'bcd' ''"},
    {u"(a*)(a*)", u"aaa", "match 'aaa' ''"},
    {u"(a*?)(a*)", u"aaa", "match '' 'aaa'"},
    {u"(x)|(y)", u"zy", "match - 'y'"},
    {u"(a+)b", u"xaaab", "match 'aaa'"},
    {u"(a)*", u"aaa", "match 'a'"},
    {u"(a?)(a?\?)(a?)", u"aa", "match 'a' '' 'a'"},
    {u"(a|(b))+", u"ba", "match 'a' 'b'"},
    {u"(a{2,3})(a*)", u"aaaaa", "match 'aaa' 'aa'"},
    {u"(a{2,3}?)(a*)", u"aaaaa", "match 'aa' 'aaa'"},
    // Optional passes of a bounded repetition are independent: a lazy bound
    // takes one long pass before two short ones.
    {u"(a|aa){0,2}?b", u"aab", "match 'aa'"},
    {u"(a|aa){0,2}b", u"aab", "match 'a'"},
    // The search: leftmost start, tried up to and including the first line feed.
    {u"b", u"a\nb", "no match"},
    {u"b", u"ab\nb", "match"},
    {u"\\n", u"a\nb", "match"},
    {u"$", u"ab", "match"},
    {u"a", u"", "no match"},
    {u"^$", u"", "match"},
    {u"a*", u"", "match"},
    {u"a.b", u"a\nb", "no match"},
    {u"a[^x]b", u"a\nb", "match"},
    {u"^b", u"ab", "no match"},
    {u"a^b", u"ab", "no match"},
    {u"a$", u"a\n", "no match"},
    // Exact Match covers the whole text.
    {u"a", u"ab", "no match", true},
    {u"a", u"a", "match", true},
    {u"a|ab", u"ab", "match", true},
    {u"(a*)b", u"xab", "no match", true},
    // Ignore Case folds characters and sets, not the any character.
    {u"abc", u"xABC", "match", false, true},
    {u"[a-c]", u"B", "match", false, true},
    {u"[^a-c]", u"B", "no match", false, true},
    {u"\\l+", u"AbC", "match", true, true},
    {u"abc", u"ABC", "no match"},
    // Classes, escapes and sets.
    {u"\\d+", u"x42", "match"},
    {u"\\s", u"\f", "no match"},
    {u"\\s", u"\v", "match"},
    {u"\\W", u"_", "no match"},
    {u"[\\d_]+", u"7_", "match", true},
    {u"[a-]+", u"a-a", "match", true},
    {u"[]a]+", u"]a", "match", true},
    {u"[^]]", u"]", "no match"},
    {u"\\x0041\\X0042", u"AB", "match", true},
    {u"\\x00411", u"A1", "match", true},
    {u"a\\x0000b", u"a", "no match"},
    {u"[\\x0000a]", u"a", "match"},
    {u"a-b]c}", u"a-b]c}", "match", true},
    {u"\\e\\b\\t", u"\x1b\b\t", "match", true},
};

INSTANTIATE_TEST_SUITE_P(Table, ReferenceMatch, ::testing::ValuesIn(kMatchCases));

TEST(ReferenceMatch, GivesUpWhenTheStepBudgetRunsOut) {
    Pattern p = ParseReference(u"(a|a)(a|a)(a|a)(a|a)(a|a)(a|a)(a|a)(a|a)b", Syntax{});
    ASSERT_EQ(p.error, REE_OK);
    EXPECT_EQ(MatchReference(p, u"aaaaaaaa", {}, 1000).outcome, Result::TooLong);
    EXPECT_EQ(MatchReference(p, u"aaaaaaaa", {}).outcome, Result::NoMatch);
}

TEST(ReferenceMatch, ReadsClassesAndSpecialCharactersFromTheSyntax) {
    Syntax syntax;
    syntax.digit = u"01";
    syntax.specials[kAny] = u'#';
    syntax.exactMatch = true;
    Pattern p = ParseReference(u"\\d+#.", syntax);
    ASSERT_EQ(p.error, REE_OK);
    EXPECT_EQ(MatchReference(p, u"0110x.", {}).outcome, Result::Match);
    EXPECT_EQ(MatchReference(p, u"012x.", {}).outcome, Result::NoMatch);
}

// Where one character holds two roles, the compiler's order of tests
// decides: the escape is tested before the any character in a literal run,
// but a class escape leaves the choice to the atoms, where '.' comes first;
// a range character that also closes groups is ordinary inside a run.
TEST(ReferenceMatch, ReadsACharacterWithTwoRolesInTheCompilersOrder) {
    Syntax escapeIsAny;
    escapeIsAny.specials[kAny] = u'\\';
    escapeIsAny.exactMatch = true;
    Pattern p = ParseReference(u"\\l\\.", escapeIsAny);
    ASSERT_EQ(p.error, REE_OK);
    EXPECT_EQ(MatchReference(p, u"xl.", {}).outcome, Result::Match);
    EXPECT_EQ(MatchReference(p, u"al.", {}).outcome, Result::Match);
    Syntax rangeClosesGroups;
    rangeClosesGroups.specials[kRange] = u')';
    rangeClosesGroups.exactMatch = true;
    p = ParseReference(u"(a)b)", rangeClosesGroups);
    EXPECT_EQ(p.error, REE_PAREN);
    EXPECT_EQ(p.message, "Missing ')'");
    p = ParseReference(u"a)", rangeClosesGroups);
    ASSERT_EQ(p.error, REE_OK);
    EXPECT_EQ(MatchReference(p, u"a)", {}).outcome, Result::Match);
}

struct ErrorCase {
    const char16_t *pattern;
    REE_RETCODE code;
    const char *message;
};

class ReferenceError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReferenceError, RaisesTheCompilersError) {
    const ErrorCase &c = GetParam();
    Pattern p = ParseReference(c.pattern, Syntax{});
    EXPECT_EQ(p.error, c.code);
    EXPECT_EQ(p.message, c.message);
}

const ErrorCase kErrorCases[] = {
    {u"", REE_EMPTYPATTERN, "empty regular expression"},
    {u"ab\\", REE_TRAILINGESCAPE, "escape at end of string"},
    {u"\\x41", REE_BADHEX, "illegal hexadecimal spec."},
    {u"\\x4G00", REE_BADHEX, "illegal hexadecimal spec."},
    {u"a{,3}", REE_BADDIGIT, "invalid digit"},
    {u"a{}", REE_BADDIGIT, "invalid digit"},
    {u"a{3", REE_NOBRACE, "Missing '}'"},
    {u"a{3x}", REE_NOBRACE, "Missing '}'"},
    {u"a{0}", REE_BADLIMIT, "invalid upper limit"},
    {u"a{3,2}", REE_BADLIMIT, "invalid upper limit"},
    {u"a{1,65536}", REE_BADLIMIT, "invalid upper limit"},
    {u"()?", REE_EMPTYATOM, "?, *, + or {} follows an empty atom"},
    {u"(a|)*", REE_EMPTYATOM, "?, *, + or {} follows an empty atom"},
    {u"^*", REE_EMPTYATOM, "?, *, + or {} follows an empty atom"},
    {u"[a", REE_NOSETEND, "no end of set (']') character"},
    {u"[]", REE_NOSETEND, "no end of set (']') character"},
    {u"[\\x0000-", REE_NOSETEND, "no end of set (']') character"},
    {u"[\\W]", REE_SETEXCLUSIVE, "only inclusive predefined sets allowed within sets"},
    {u"[\\D-z]", REE_SETEXCLUSIVE, "only inclusive predefined sets allowed within sets"},
    {u"[\\d-z]", REE_RANGEWITHSET, "range with a predefined set"},
    {u"[a-\\D]", REE_RANGEWITHSET, "range with a predefined set"},
    {u"[z-a]", REE_BADRANGE, "start is over end"},
    {u"[a-", REE_BADRANGE, "start is over end"},
    {u"[\\x00FF-\\x0100]", REE_BADRANGE, "range crosses page"},
    {u"(a", REE_PAREN, "Missing ')'"},
    {u"a)", REE_PAREN, "superfluous parenthesis in regular expression"},
    {u"|)", REE_PAREN, "superfluous parenthesis in regular expression"},
    {u"{", REE_UNEXPECTED, "Unexpected character: '{' found (missing escape?)"},
    {u"a**", REE_UNEXPECTED, "Unexpected character: '*' found (missing escape?)"},
    {u"a{1}?", REE_UNEXPECTED, "Unexpected character: '?' found (missing escape?)"},
    {u"a*?\?", REE_UNEXPECTED, "Unexpected character: '?' found (missing escape?)"},
    {u")a", REE_ILLEGAL, "illegal regular expression"},
};

INSTANTIATE_TEST_SUITE_P(Table, ReferenceError, ::testing::ValuesIn(kErrorCases));

TEST(ReferenceParse, NumbersGroupsInOpeningOrderAndCountsRepeatedGroupsOnce) {
    EXPECT_EQ(ParseReference(u"(a)(b(c))", Syntax{}).groupCount, 3);
    EXPECT_EQ(ParseReference(u"(a){3}(b)", Syntax{}).groupCount, 2);
    EXPECT_EQ(ParseReference(u"\\(a[(]", Syntax{}).groupCount, 0);
}

}  // namespace
}  // namespace reference
