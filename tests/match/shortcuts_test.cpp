// The shortcuts that answer a run without stepping every state must never
// change a result: the text length measured in blocks, at every length
// around the block size and every alignment of the host's text, the literal
// search, and the required character, whose absence answers "no match" at
// once.
#include <gtest/gtest.h>

#include <string>

#include "engines.h"
#include "handle_internals.h"
#include "match/comparison_mode.h"
#include "match/match_program.h"
#include "program/required_char.h"
#include "host.h"

namespace {

using host::W;

class Shortcuts : public host::HostTest {
protected:
    REE_RETCODE MatchAt(RE_PATTERN *pattern, const std::u16string &text, size_t alignment) {
        host::RString buffer(alignment, u'.');
        buffer += W(text);
        return RE_Match(pattern, buffer.c_str() + alignment);
    }
};

// The end anchor and the minimum length both rest on the text's length.
TEST_F(Shortcuts, TheLengthIsRightAtEveryAlignment) {
    host::PatternPtr last(RE_NewPattern(W(u"a$").c_str()));
    host::PatternPtr fits(RE_NewPattern(W(u"x{5}a").c_str()));
    ASSERT_TRUE(last && fits);
    for (size_t length = 0; length <= 140; ++length) {
        std::u16string text = std::u16string(length, u'x') + u"a";
        for (size_t alignment = 0; alignment < 8; ++alignment) {
            EXPECT_EQ(MatchAt(last.get(), text, alignment), REE_MATCH) << length << " " << alignment;
            EXPECT_EQ(MatchAt(last.get(), text + u"b", alignment), REE_NOMATCH) << length << " " << alignment;
            EXPECT_EQ(MatchAt(fits.get(), text, alignment), length >= 5 ? REE_MATCH : REE_NOMATCH)
                << length << " " << alignment;
        }
    }
}

// The literal search, and the search for a few first characters, test
// blocks of positions at once: the literal, a near miss and a line feed in
// front are found at every place and length around the block sizes, by the
// DFA (no groups) and the backtracker, and under Ignore Case in another
// case.
TEST_F(Shortcuts, TheLiteralSearchFindsEveryPlace) {
    host::PatternPtr plain(RE_NewPattern(W(u"Holmes").c_str()));
    host::PatternPtr grouped(RE_NewPattern(W(u"(Holmes)").c_str()));
    host::PatternPtr few(RE_NewPattern(W(u"Holmes|Wat|Les").c_str()));
    host::PatternPtr fewGrouped(RE_NewPattern(W(u"(Holmes|Wat|Les)").c_str()));
    ASSERT_TRUE(plain && grouped && few && fewGrouped);
    for (size_t length = 6; length <= 70; ++length) {
        for (size_t at = 0; at + 6 <= length; ++at) {
            const bool ignoreCase = (length + at) % 2 == 1;
            RE_SetOptions(ignoreCase ? RE_OPT_IGNORECASE : 0);
            std::u16string text(length, u's');
            text.replace(at, 6, ignoreCase ? u"hOLMeS" : u"Holmes");
            std::u16string nearMiss = text;
            nearMiss[at + 5] = u'z';
            std::u16string behindLineFeed = text;
            if (at > 0)
                behindLineFeed[at - 1] = u'\n';
            for (RE_PATTERN *pattern : {plain.get(), grouped.get(), few.get(), fewGrouped.get()}) {
                EXPECT_EQ(RE_Match(pattern, W(text).c_str()), REE_MATCH) << length << " " << at;
                EXPECT_EQ(RE_Match(pattern, W(nearMiss).c_str()), REE_NOMATCH) << length << " " << at;
                EXPECT_EQ(RE_Match(pattern, W(behindLineFeed).c_str()), at > 0 ? REE_NOMATCH : REE_MATCH)
                    << length << " " << at;
            }
        }
    }
    RE_SetOptions(0);
}

struct RequiredCase {
    const char16_t *pattern;
    int32_t required;  // kNoRequiredChar when no character is on every way
    const char16_t *match;
};

// Characters on some ways only are not required; a literal run counts by
// its last character.
const RequiredCase kRequiredCases[] = {
    {u"(x+x+)+y", u'y', u"xxy"},       {u"x|y", kNoRequiredChar, u"y"},
    {u"a(b|c)d", u'd', u"acd"},        {u"a?b", u'b', u"b"},
    {u"ab*c", u'c', u"ac"},            {u"(ab)+", u'b', u"ab"},
    {u"a{0,3}z", u'z', u"z"},          {u"Holmes", u's', u"Holmes"},
    {u"[ab]c|d", kNoRequiredChar, u"d"}, {u"^a*$", kNoRequiredChar, u""},
    {u"(a|b)*", kNoRequiredChar, u""}, {u"a.c", u'c', u"abc"},
};

TEST_F(Shortcuts, ARequiredCharacterIsOnEveryWayToAcceptance) {
    for (const RequiredCase &c : kRequiredCases) {
        host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
        ASSERT_TRUE(pattern);
        EXPECT_EQ(RE_Match(pattern.get(), W(c.match).c_str()), REE_MATCH) << host::Utf8(W(c.pattern));
        const CComparisonMode &exact = host::ProgramOf(pattern.get()).For(false);
        EXPECT_EQ(exact.RequiredCount() ? int32_t(exact.Required(0)) : kNoRequiredChar, c.required)
            << host::Utf8(W(c.pattern));
    }
}

TEST_F(Shortcuts, WithoutTheRequiredCharacterNothingMatches) {
    host::PatternPtr pattern(RE_NewPattern(W(u"(x+x+)+y").c_str()));
    ASSERT_TRUE(pattern);
    EXPECT_EQ(RE_Match(pattern.get(), W(u"xxxxxxxx").c_str()), REE_NOMATCH);
    EXPECT_EQ(RE_Replace(pattern.get(), W(u"\\1").c_str()), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NOMATCH);
    EXPECT_EQ(RE_Match(pattern.get(), W(u"xxxxxxxxy").c_str()), REE_MATCH);
    // Behind the first line feed the search no longer starts a match, but
    // one that began before it may run on.
    host::PatternPtr across(RE_NewPattern(W(u"a[^b]*y").c_str()));
    ASSERT_TRUE(across);
    EXPECT_EQ(RE_Match(across.get(), W(u"xa\nxxy").c_str()), REE_MATCH);
}

// A literal run on every way to acceptance screens exact runs: a text that
// holds each of its characters but not the run is answered by one scan, and
// one that holds it, even at its very end or across a line feed's line, runs.
TEST_F(Shortcuts, WithoutTheRequiredLiteralNothingMatches) {
    const struct {
        const char16_t *pattern, *without, *with;
    } cases[] = {
        {u"^.*error.*$", u"a rose or terr-or, free ore", u"an error"},
        {u"^(ab|cd)+xyz\\d", u"abxy zxy1 abxzy", u"cdabxyz7"},
        {u"^[a-z]*(fgh|ijk)?lmn$", u"lm nlmlm x", u"abclmn"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(host::Utf8(W(c.pattern)));
        host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
        ASSERT_TRUE(pattern);
        EXPECT_EQ(REX_Match(pattern.get(), W(c.without).c_str(), std::u16string_view(c.without).size(), 0, 0),
                  REE_NOMATCH);
        EXPECT_EQ(host::AnsweredBy(pattern.get()), Engine::SCREEN);
        EXPECT_EQ(REX_Match(pattern.get(), W(c.with).c_str(), std::u16string_view(c.with).size(), 0, 0), REE_MATCH);
    }
}

// Under Ignore Case the host's foldcase decides equality, so the shortcut
// stays out of the way.
TEST_F(Shortcuts, IgnoreCaseLooksForTheCharacterThroughFoldcase) {
    host::PatternPtr pattern(RE_NewPattern(W(u"(x+x+)+y").c_str()));
    ASSERT_TRUE(pattern);
    RE_SetOptions(RE_OPT_IGNORECASE);
    EXPECT_EQ(RE_Match(pattern.get(), W(u"XXXY").c_str()), REE_MATCH);
    host::PatternPtr literal(RE_NewPattern(W(u"Holmes").c_str()));
    ASSERT_TRUE(literal);
    EXPECT_EQ(RE_Match(literal.get(), W(u"mr HOLMES").c_str()), REE_MATCH);
}

// A search begins at a literal inside the pattern only where no match can
// begin before the start found back from it: the part before the literal
// is one repeated atom, or no character that ends that part can be followed
// there by the literal's first character. Else (or where the finder has
// literals of its own) there is none.
TEST_F(Shortcuts, AnInnerLiteralIsTakenOnlyWhereItIsExact) {
    const struct {
        const char16_t *pattern;
        const char16_t *literal;  // null: none
    } cases[] = {
        {u"[a-zA-Z]+ing", u"ing"},
        {u"\\w+\\s+import", u"import"},
        {u"(\\w+)@(\\w+)\\.com", u".com"},
        {u"([a-z.]+)@([a-z.]+)", u"@"},  // one rare character
        {u"[a-z]+e[a-z]", nullptr},      // one common character
        {u"[a-z]+in[a-z]+ing", u"in"},  // 'ing' may follow a letter that ends the part before it
        {u"(z...|a)LL", nullptr},       // 'L' may follow the character that ends 'z...'
        {u"(ab|b)+abc", nullptr},
        {u"\\w*foo", nullptr},         // the part before may be empty
        {u"^\\w+foo", nullptr},        // anchored: no search
        {u"\\w+(foo)+", nullptr},      // the literal may come again
        {u"(foo|bar)baz", nullptr},     // prefix literals
        {u"\\w+$foo", nullptr},        // an anchor before the literal
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(host::Utf8(W(c.pattern)));
        host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
        ASSERT_TRUE(pattern);
        RE_Match(pattern.get(), W(u"x").c_str());
        const CMatchProgram &program = host::ProgramOf(pattern.get());
        const CInnerLiteral *inner = program.For(false).Inner();
        if (!c.literal) {
            EXPECT_EQ(inner, nullptr);
            continue;
        }
        ASSERT_NE(inner, nullptr);
        const Inst &inst = program.Program()[inner->Inst()];
        const std::u16string literal = inst.op == Op::Lits
                                           ? std::u16string(program.Program().Literal(inst.alt), inst.arg)
                                           : std::u16string(1, char16_t(inst.arg));
        EXPECT_EQ(literal, c.literal);
        EXPECT_EQ(program.For(true).Inner(), nullptr) << "exact comparison only";
    }
}

}  // namespace
