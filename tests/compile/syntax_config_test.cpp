// The configurable syntax seen through the compiler: a replaced
// special-character list or class string changes the patterns compiled
// afterwards and none compiled before; RE_Close restores the classes but not
// the list.
#include <string>

#include "dump_text.h"
#include "host.h"

namespace {

using namespace dumptext;
using host::HostTest;
using host::PatternPtr;
using host::RString;
using host::W;

// The default word class in the order the dump prints it. Expected dumps are compared as text, so
// another order of the same characters would fail.
const char kWordChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

class SyntaxConfigTest : public HostTest {
protected:
    // RE_Close followed by RE_Init on the same host callbacks. A failing ASSERT leaves just this
    // helper, so the calling test would still run on.
    void Reopen() {
        ASSERT_EQ(RE_Close(), REE_OK);
        RE_CALLBACKS table = host.Callbacks();
        ASSERT_EQ(RE_Init(&table), REE_OK);
    }
    // The check is an EXPECT because ASSERT needs a function returning void. A failed compilation
    // is therefore reported here, and the caller still receives a PatternPtr made from null.
    PatternPtr Compile(const char16_t *pattern) {
        RE_PATTERN *handle = RE_NewPattern(W(pattern).c_str());
        EXPECT_NE(handle, nullptr) << RE_GetLastError();
        return PatternPtr(handle);
    }
    // The temporary string lives until the full expression ends, which covers the whole RE_Match
    // call.
    REE_RETCODE Match(const PatternPtr &pattern, const char16_t *text) {
        return RE_Match(pattern.get(), W(text).c_str());
    }
};

// A role belongs to an index in the list: counted from 0, '.' stands at 3 by default, and here '#'
// takes that place.
TEST_F(SyntaxConfigTest, ARoleMovesWithItsPosition) {
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\#[-]*+?(){}|")), REE_OK);
    // '#' is the any character now, '.' an ordinary one, and '\#' a literal '#'.
    EXPECT_EQ(DumpOf(W(u"#.")),
              Flags("Default", 4) + Node(1, 2, 2, kAny) + Node(2, 0, 1, Char(".")) + SearchPrefix(2, 1, 2));
    // The escape takes away the role of '#', so it joins the following 'a' in one literal run
    // instead of getting a node of its own.
    EXPECT_EQ(DumpOf(W(u"\\#a")), Flags("Default", 3) + Node(1, 0, 2, Lits("#a")) + SearchPrefix(1, 1, 2));
}

// Index 2 is the escape. With '!' there, the backslash in the first pattern is a plain character
// and the '.' after it keeps its any-character role.
TEST_F(SyntaxConfigTest, AMovedEscapeCharacterMakesTheBackslashOrdinary) {
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("^$!.[-]*+?(){}|")), REE_OK);
    EXPECT_EQ(DumpOf(W(u"\\.")),
              Flags("Default", 4) + Node(1, 2, 2, Char("\\")) + Node(2, 0, 1, kAny) + SearchPrefix(2, 1, 2));
    // Escaping works both ways with the new character: '!.' strips '.' of its role, while '!d'
    // gives 'd' the meaning of the digit class.
    EXPECT_EQ(DumpOf(W(u"!.!d")),
              Flags("Default", 4) + Node(1, 2, 2, Char(".")) + Node(2, 0, 1, Incl("0123456789")) +
                  SearchPrefix(2, 1, 2));
    // Inside a set, '!]' adds a literal ']' without closing it, and '!w' adds the word class. The
    // last ']' ends the set, so the node holds ']' followed by the word characters.
    EXPECT_EQ(DumpOf(W(u"[!]!w]")),
              Flags("Default", 3) + Node(1, 0, 1, Incl(std::string("]") + kWordChars)) + SearchPrefix(1, 1, 1));
}

TEST_F(SyntaxConfigTest, AClassLetterInTheListIsALiteralWhenEscaped) {
    // 'd' replaces '|' at index 14, the last one. In the pattern below, 'a' and the escaped 'd'
    // form the run "ad"; the final bare 'd' then opens a second, empty alternative, which the fork
    // shows as 0.
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\.[-]*+?(){}d")), REE_OK);
    // 'd' separates alternatives; '\d' is the letter, not the digits.
    EXPECT_EQ(DumpOf(W(u"a\\dd")),
              Flags("Default", 5) + Node(1, 0, 2, Lits("ad")) + Node(2, 0, 0, kJoin) +
                  Node(3, 1, 0, Fork(0, "LOOP_NONE")) + SearchPrefix(3, 3, 0));
}

// A character that stands at several positions plays all their roles, each
// where the parser asks for it: an atom's first character is tested for the
// alternation before the literal run takes it as an ordinary range
// character, and an atom is chosen before a quantifier is read.
TEST_F(SyntaxConfigTest, ARepeatedCharacterPlaysEachOfItsRoles) {
    // '|' holds index 5, the range character, and index 14, the alternation.
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\.[|]*+?(){}|")), REE_OK);
    // The atom starts with 'a', so the literal run is already under way when '|' arrives, and all
    // three characters end up in one node.
    EXPECT_EQ(DumpOf(W(u"a|b")), Flags("Default", 3) + Node(1, 0, 3, Lits("a|b")) + SearchPrefix(1, 1, 3));
    // Here '|' is the first character of the atom, so it separates an empty first branch from 'b',
    // which the fork reaches as node 2.
    EXPECT_EQ(DumpOf(W(u"|b")), Flags("Default", 5) + Node(1, 0, 0, kJoin) + Node(2, 0, 1, Char("b")) +
                                    Node(3, 0, 0, Fork(2, "LOOP_NONE")) + SearchPrefix(3, 3, 0));
    // '#' now holds index 3, any character, and index 7, the star. In "##" the first is read as an
    // atom and the second as its quantifier, hence the loop from node 1 back to fork 3.
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\#[-]#+?(){}|")), REE_OK);
    EXPECT_EQ(DumpOf(W(u"##")), Flags("Default", 5) + Node(1, 3, 1, kAny) + Node(2, 0, 0, kJoin) +
                                    Node(3, 1, 0, Fork(0, "LOOP_NEXT")) + SearchPrefix(3, 3, 0));
    // '*' no longer stands anywhere in the list, so it is an ordinary character here.
    EXPECT_EQ(DumpOf(W(u"a*")), Flags("Default", 3) + Node(1, 0, 2, Lits("a*")) + SearchPrefix(1, 1, 2));
}

TEST_F(SyntaxConfigTest, PatternsCompiledBeforeAChangeKeepTheirSyntax) {
    // Both handles come from the same source text, so a difference in what they match can come
    // only from the list in force when each was compiled.
    PatternPtr before = Compile(u"a.c");
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\#[-]*+?(){}|")), REE_OK);
    PatternPtr after = Compile(u"a.c");
    EXPECT_EQ(Match(before, u"abc"), REE_MATCH);
    EXPECT_EQ(Match(after, u"abc"), REE_NOMATCH);
    EXPECT_EQ(Match(after, u"a.c"), REE_MATCH);
}

TEST_F(SyntaxConfigTest, TheSpecialCharactersSurviveCloseAndInit) {
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\#[-]*+?(){}|")), REE_OK);
    // The list is not set again after reopening, so '#' can be the any character below only if
    // RE_Close and RE_Init both left it in place.
    Reopen();
    EXPECT_EQ(DumpOf(W(u"#")), Flags("Default", 3) + Node(1, 0, 1, kAny) + SearchPrefix(1, 1, 1));
}

TEST_F(SyntaxConfigTest, ARefusedListChangesNothing) {
    // The first refusal comes from calling the setter while the library is closed. Since the list
    // outlives RE_Init, a list stored in spite of the error would show up in the dump at the end.
    ASSERT_EQ(RE_Close(), REE_OK);
    EXPECT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\#[-]*+?(){}|")), REE_NULLCALLBACK);
    RE_CALLBACKS table = host.Callbacks();
    ASSERT_EQ(RE_Init(&table), REE_OK);
    // This list has 14 characters instead of 15: the alternation at the end is absent.
    EXPECT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\#[-]*+?(){}")), REE_BADPARAM);
    EXPECT_EQ(DumpOf(W(u"#.")),
              Flags("Default", 4) + Node(1, 2, 2, Char("#")) + Node(2, 0, 1, kAny) + SearchPrefix(2, 1, 2));
}

TEST_F(SyntaxConfigTest, AClassChangeReachesOnlyLaterPatterns) {
    PatternPtr before = Compile(u"^\\d+$");
    ASSERT_EQ(RE_SetDigitChars(RE_TEXT("01")), REE_OK);
    PatternPtr after = Compile(u"^\\d+$");
    // The new digits must reach three places: the plain escape, the escape inside a set and the
    // negated escape.
    EXPECT_EQ(DumpOf(W(u"\\d[\\d]\\D")),
              Flags("Default", 5) + Node(1, 2, 3, Incl("01")) + Node(2, 3, 2, Incl("01")) +
                  Node(3, 0, 1, Excl("01")) + SearchPrefix(3, 1, 3));
    EXPECT_EQ(Match(after, u"0110"), REE_MATCH);
    EXPECT_EQ(Match(after, u"2"), REE_NOMATCH);
    EXPECT_EQ(Match(before, u"2"), REE_MATCH);
    // A set copied the class as it was: changing it again leaves the set alone.
    PatternPtr set = Compile(u"^[\\d]$");
    // The set was compiled while the digits were "01", so it goes on accepting '1' and rejecting
    // '9'.
    ASSERT_EQ(RE_SetDigitChars(RE_TEXT("9")), REE_OK);
    EXPECT_EQ(Match(set, u"1"), REE_MATCH);
    EXPECT_EQ(Match(set, u"9"), REE_NOMATCH);
}

TEST_F(SyntaxConfigTest, EachSetterFeedsItsOwnEscapes) {
    // Each class gets one letter of its own, so an escape fed by the wrong setter would show a
    // wrong letter in the dump.
    ASSERT_EQ(RE_SetWordChars(RE_TEXT("w")), REE_OK);
    ASSERT_EQ(RE_SetDigitChars(RE_TEXT("d")), REE_OK);
    ASSERT_EQ(RE_SetLowercaseChars(RE_TEXT("l")), REE_OK);
    ASSERT_EQ(RE_SetUppercaseChars(RE_TEXT("u")), REE_OK);
    // The last set gathers the classes in the order written: w, d, l, u, then the whitespace
    // characters, which are not set by any of the calls above.
    EXPECT_EQ(DumpOf(W(u"\\w\\W\\d\\D\\l\\L\\u\\U[\\w\\d\\l\\u\\s]")),
              Flags("Default", 11) + Node(1, 2, 9, Incl("w")) + Node(2, 3, 8, Excl("w")) + Node(3, 4, 7, Incl("d")) +
                  Node(4, 5, 6, Excl("d")) + Node(5, 6, 5, Incl("l")) + Node(6, 7, 4, Excl("l")) +
                  Node(7, 8, 3, Incl("u")) + Node(8, 9, 2, Excl("u")) + Node(9, 0, 1, Incl("wdlu \\t\\r\\n\\v")) +
                  SearchPrefix(9, 1, 9));
}

TEST_F(SyntaxConfigTest, AnEmptyWordClassMatchesNothing) {
    ASSERT_EQ(RE_SetWordChars(RE_TEXT("")), REE_OK);
    EXPECT_EQ(DumpOf(W(u"\\w")), Flags("Default", 3) + Node(1, 0, 1, Incl("")) + SearchPrefix(1, 1, 1));
    PatternPtr word = Compile(u"\\w");
    EXPECT_EQ(Match(word, u"abc_0"), REE_NOMATCH);
}

TEST_F(SyntaxConfigTest, TheHostsStringIsCopied) {
    RString chars = W(u"xy");
    ASSERT_EQ(RE_SetWordChars(chars.c_str()), REE_OK);
    // The buffer is changed in place after the call. Had the library kept the pointer, the dump
    // would show "Qy".
    chars[0] = u'Q';
    EXPECT_EQ(DumpOf(W(u"\\w")), Flags("Default", 3) + Node(1, 0, 1, Incl("xy")) + SearchPrefix(1, 1, 1));
}

TEST_F(SyntaxConfigTest, CloseRestoresTheDefaultClasses) {
    ASSERT_EQ(RE_SetWordChars(RE_TEXT("xy")), REE_OK);
    Reopen();
    EXPECT_EQ(DumpOf(W(u"\\w")), Flags("Default", 3) + Node(1, 0, 1, Incl(kWordChars)) + SearchPrefix(1, 1, 1));
}

TEST_F(SyntaxConfigTest, WhitespaceIsFixedAndHasNoFormFeed) {
    // The anchors tie the pattern to a text of one character, so each match below is decided by
    // that character alone.
    PatternPtr space = Compile(u"^\\s$");
    // On failure the character's number is printed, since these characters would be invisible in
    // the output.
    for (const char16_t *text : {u" ", u"\t", u"\r", u"\n", u"\v"})
        EXPECT_EQ(Match(space, text), REE_MATCH) << int(text[0]);
    EXPECT_EQ(Match(space, u"\f"), REE_NOMATCH);
    // The negated class is the complement, so the form feed that the class leaves out must match
    // here.
    PatternPtr notSpace = Compile(u"^\\S$");
    EXPECT_EQ(Match(notSpace, u"\f"), REE_MATCH);
}

}  // namespace
