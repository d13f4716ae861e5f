// White-box tests of the compiler's readers on a compile state: the escape reader,
// the number reader, the two character tests, the packed bounds of the
// quantifier reader, and the exact size of the strings a compile allocates.
#include <climits>
#include <string>

#include "automaton/automaton.h"
#include "compile/compile_state.h"
#include "compile/parser.h"
#include "compile/repetition.h"
#include "host.h"
#include "util/memory.h"

namespace {

using host::HostTest;
using host::RaisedBy;

// Drives the readers of the compile state directly, without building a pattern around them. A case
// calls Reset with its text, calls one reader, and then checks the result together with how far
// the cursor moved, because the next reader continues from there. Errors are observed through
// RaisedBy, which yields the code that was raised. The last test instead runs a whole compile and
// inspects the string of the first node in memory.
class LexerTest : public HostTest {
protected:
    // GoogleTest builds a new fixture for each test, so nothing carries over between tests. Within
    // a test, Reset starts each case afresh.
    CCompState compstate;
};

TEST_F(LexerTest, EscapesYieldACharacterOrAClass) {
    struct Case {
        const char16_t *after;  // what follows the escape character
        TokenKind kind;
        std::u16string result;
        // Counted from behind the backslash. "x00411" consumes 5, the letter and four digits, and
        // leaves the last "1" as an ordinary character.
        int consumed;
    };
    const Case cases[] = {
        {u".", NODE_LIT, u".", 1},         {u"\\", NODE_LIT, u"\\", 1},
        {u"-x", NODE_LIT, u"-", 1},        {u"|", NODE_LIT, u"|", 1},
        {u"t", NODE_LIT, u"\t", 1},        {u"n", NODE_LIT, u"\n", 1},
        {u"r", NODE_LIT, u"\r", 1},        {u"f", NODE_LIT, u"\f", 1},
        {u"b", NODE_LIT, u"\b", 1},        {u"a", NODE_LIT, u"\a", 1},
        {u"e", NODE_LIT, u"\x1B", 1},      {u"v", NODE_LIT, u"v", 1},
        {u"T", NODE_LIT, u"T", 1},         {u"E", NODE_LIT, u"E", 1},
        {u"x0041", NODE_LIT, u"A", 5},     {u"X00e9", NODE_LIT, u"\x00E9", 5},
        {u"xFFFF", NODE_LIT, u"\xFFFF", 5}, {u"x00411", NODE_LIT, u"A", 5},
        {u"d", NODE_INCL, u"0123456789", 1}, {u"D", NODE_EXCL, u"0123456789", 1},
        {u"s", NODE_INCL, u" \t\r\n\v", 1}, {u"S", NODE_EXCL, u" \t\r\n\v", 1},
        {u"l", NODE_INCL, u"abcdefghijklmnopqrstuvwxyz", 1},
        {u"U", NODE_EXCL, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(host::Utf8(host::W(c.after)));
        compstate.Reset(c.after);
        // Starts with a value that is wrong for the literal and inclusive cases, so a reader that
        // forgets to set the kind is noticed there.
        TokenKind kind = NODE_EXCL;
        const char16_t *result = compstate.ReadEscape(kind);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(std::u16string(result), c.result);
        // Works because the cursor points into the caller's text and not into a copy, so the text
        // must outlive the reading.
        EXPECT_EQ(compstate.m_pCursor - c.after, c.consumed);
        // A literal is returned in the state's own token buffer, so the pointer does not denote
        // separate storage that a caller could keep.
        if (c.kind == NODE_LIT) {
            EXPECT_EQ(result, compstate.m_token);
        }
    }
    // Checked after the loop, so it covers literals and classes alike: reading an escape allocates
    // nothing.
    EXPECT_EQ(host.mallocCalls, 0);
}

TEST_F(LexerTest, BadEscapesRaise) {
    struct Case {
        const char16_t *after;
        tagREE_RETCODE code;
    };
    // Exactly four digits are required: "x123" ends too early, "x12G4" breaks off at the G, and a
    // blank is not skipped.
    for (Case c : {Case{u"", REE_TRAILINGESCAPE}, Case{u"x", REE_BADHEX}, Case{u"x123", REE_BADHEX},
                   Case{u"x12G4", REE_BADHEX}, Case{u"X 123", REE_BADHEX}}) {
        SCOPED_TRACE(host::Utf8(host::W(c.after)));
        compstate.Reset(c.after);
        TokenKind kind;
        EXPECT_EQ(RaisedBy([&] { compstate.ReadEscape(kind); }), c.code);
    }
}

TEST_F(LexerTest, NumbersAreDecimalAndSaturate) {
    struct Case {
        const char16_t *text;
        int32_t value;
        char16_t next;
    };
    // 2147483647 is the largest value that fits. One more, or 23 nines, gives the same value
    // instead of wrapping to a negative number that a later limit check could misread.
    const Case cases[] = {
        {u"7", 7, 0},
        {u"007", 7, 0},
        {u"12a", 12, u'a'},
        {u"65536}", 65536, u'}'},
        {u"2147483647,", INT32_MAX, u','},
        {u"2147483648", INT32_MAX, 0},
        {u"99999999999999999999999", INT32_MAX, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(host::Utf8(host::W(c.text)));
        compstate.Reset(c.text);
        EXPECT_EQ(compstate.ReadNumber(), c.value);
        // A saturated number is still read to its last digit, otherwise the remaining digits would
        // be taken for a missing brace.
        EXPECT_EQ(compstate.LookAhead(), c.next);
    }
    // At least one digit must come first. Signs and blanks are refused, and so is U+0661, a
    // decimal digit in Unicode but not in this syntax.
    for (const char16_t *bad : {u"a", u"", u" 1", u"-1", u"\x0661"}) {
        compstate.Reset(bad);
        EXPECT_EQ(RaisedBy([&] { compstate.ReadNumber(); }), REE_BADDIGIT);
    }
}

TEST_F(LexerTest, TheCharacterTestsAreFixed) {
    // Redefines the digit class as "x" beforehand. The tests below must still accept 0 to 9 and
    // refuse x.
    ASSERT_EQ(RE_SetDigitChars(RE_TEXT("x")), REE_OK);  // the class plays no part
    for (char16_t c = 0; c < 0x200; ++c) {
        bool digit = c >= u'0' && c <= u'9';
        bool hex = digit || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        EXPECT_EQ(IsDigit(c), digit ? 1 : 0) << int(c);
        EXPECT_EQ(IsHexDigit(c), hex ? 1 : 0) << int(c);
    }
    // Digits and letters of other scripts or widths, and U+0130, whose low byte equals that of "0"
    // and would pass a test that looked at one byte only.
    for (char16_t c : {u'\x0660', u'\xFF10', u'\xFF21', char16_t(u'0' + 0x100)}) {
        EXPECT_EQ(IsDigit(c), 0) << int(c);
        EXPECT_EQ(IsHexDigit(c), 0) << int(c);
    }
}

TEST_F(LexerTest, QuantifiersPackTheirBounds) {
    struct Case {
        const char16_t *text;
        uint32_t minimum, maximum;
        int consumed;
    };
    // Without a quantifier the bounds are 1 and 1 and nothing is consumed. "{0,1}?" consumes 5 of
    // its 6 characters: the lazy mark is left for the caller.
    const Case cases[] = {
        {u"", 1, 1, 0},         {u"x", 1, 1, 0},         {u"?", 0, 1, 1},
        {u"*", 0, 32767, 1},    {u"+", 1, 32767, 1},     {u"{3}", 3, 3, 3},
        {u"{3,}", 3, 32767, 4}, {u"{3,5}", 3, 5, 5},     {u"{0,1}?", 0, 1, 5},
        {u"{2,32767}", 2, 32767, 9}, {u"{40000}", 40000, 40000, 7}, {u"{1,65535}", 1, 65535, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(host::Utf8(host::W(c.text)));
        compstate.Reset(c.text);
        // The maximum sits in the upper 16 bits and the minimum in the lower: "{3,5}" gives
        // 0x00050003. Each bound therefore has to stay within 65535.
        EXPECT_EQ(ReadQuantifier(compstate), c.maximum << 16 | c.minimum);
        EXPECT_EQ(compstate.m_pCursor - c.text, c.consumed);
    }
}

// The set string is measured before it is allocated: one block of exactly
// the members and the NUL. A literal run is copied once at its length.
TEST_F(LexerTest, StringsAreAllocatedAtTheirExactSize) {
    struct Case {
        const char16_t *pattern;
        size_t characters;
    };
    // "[a\\dz-z]" holds one, ten and one characters, 12 in all. "[\\w\\w]" holds 63 twice, as
    // duplicates are kept.
    const Case cases[] = {
        {u"[\\x0100-\\x01FF]", 256}, {u"[\\xFF00-\\xFFFF]", 256}, {u"[a\\dz-z]", 12},
        {u"[\\w\\w]", 126},          {u"abc", 3},                 {u"abcdefghijklmnopqrstuvwxyzABCDEF", 32},
        {u"\\d", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(host::Utf8(host::W(c.pattern)));
        CAutomaton *automaton = New<CAutomaton>();
        Compile(*automaton, c.pattern);
        // The cast is unchecked, so each pattern must begin with a node that owns a string, a set
        // or a run. A single character would not fit here.
        auto *node = static_cast<CStringNode *>(automaton->m_nodes.m_ppNodes[0]);
        ASSERT_NE(node->m_pStr, nullptr);
        EXPECT_EQ(std::u16string(node->m_pStr).size(), c.characters);
        // Two 32-bit words precede the block, and the second holds its size in bytes: for "abc"
        // that is (3 + 1) * 2 = 8.
        const uint32_t *header = reinterpret_cast<const uint32_t *>(node->m_pStr) - 2;
        EXPECT_EQ(header[1], (c.characters + 1) * 2);
        Delete(automaton);
    }
}

}  // namespace
