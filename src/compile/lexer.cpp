// The compile state's readers: characters, escape sequences, numbers.
// Tested in tests/compile (lexer_test.cpp).
#include <climits>
#include <cwchar>

#include "compile/compile_state.h"
#include "util/diagnostics.h"

void CCompState::Reset(const char16_t *pattern) {
    m_pPattern = pattern;
    m_pCursor = pattern;
    m_parenCount = 0;
    m_stringUnits = 0;
}

char16_t CCompState::Read() {
    char16_t c = *m_pCursor;
    // The cursor stays on the terminating NUL, so every further read at the pattern's end gives 0
    // again.
    if (c != 0)
        ++m_pCursor;
    return c;
}

int IsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

int IsHexDigit(char16_t ch) {
    return IsDigit(ch) || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f');
}

namespace {

#define DIM(array) (sizeof(array) / sizeof((array)[0]))

// The control character of an escape letter, or 0 for any other letter.
char16_t ControlCharacter(char16_t letter) {
    switch (letter) {
    case u't': return 9;
    case u'n': return 10;
    case u'r': return 13;
    case u'f': return 12;
    case u'b': return 8;
    case u'a': return 7;
    case u'e': return 27;
    default: return 0;
    }
}

// Four hexadecimal digits at the cursor, as one character.
char16_t ReadHexCharacter(CCompState &state) {
    wchar_t xbuf[5];
    wchar_t *p = xbuf;
    for (int i = 0; i < 4; ++i) {
        char16_t digit = state.Read();
        // At the pattern's end Read gives 0, which is no hexadecimal digit, so a sequence with
        // fewer than four digits raises here.
        if (!IsHexDigit(digit))
            RaiseError(REE_BADHEX, "illegal hexadecimal spec.");
        *p++ = static_cast<wchar_t>(digit);
        // After the fourth digit p is xbuf + 4, which leaves the fifth element for the terminator.
        RE_CHECK(p < xbuf + DIM(xbuf));
    }
    *p = 0;
    return static_cast<char16_t>(std::wcstol(xbuf, nullptr, 16));
}

}  // namespace

const char16_t *CCompState::ReadEscape(TokenKind &kind) {
    char16_t c = Read();
    if (c == 0)
        RaiseError(REE_TRAILINGESCAPE, "escape at end of string");
    m_token[1] = 0;
    kind = NODE_LIT;
    // A character found in specialchars stands for itself, even if it is also a class or control
    // letter. Otherwise classes are looked up before control letters.
    if (!IsSpecial(c)) {
        if (const PredefSet *row = FindPredefinedSet(c)) {
            kind = row->kind;
            return *row->set;
        }
        if (char16_t control = ControlCharacter(c))
            c = control;
        else if (c == u'x' || c == u'X')
            c = ReadHexCharacter(*this);
    }
    m_token[0] = c;
    return m_token;
}

int32_t CCompState::ReadNumber() {
    char16_t c = Read();
    if (!IsDigit(c))
        RaiseError(REE_BADDIGIT, "invalid digit");
    int32_t value = c - u'0';
    while (IsDigit(LookAhead())) {
        int digit = Read() - u'0';
        // The test comes before the multiplication, so the product cannot overflow: at 214748364 a
        // digit 7 still gives 2147483647, while an 8 saturates. Later digits are still consumed
        // and leave the value at INT32_MAX.
        value = value > (INT32_MAX - digit) / 10 ? INT32_MAX : value * 10 + digit;
    }
    return value;
}
