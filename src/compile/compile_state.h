// The compile state: the cursor into the pattern being compiled, with the
// group counter and the character that the escape reader produced last. Each
// compile has its own. The parsing functions read the pattern only through it.
// The compile position (cursor, group counter) is saved and restored as one
// value to read a stretch of the pattern again. Reading never moves past the
// terminating NUL, so no reader can run beyond the pattern's end.
#ifndef REGEXP_COMPILE_COMPILE_STATE_H
#define REGEXP_COMPILE_COMPILE_STATE_H

#include <cstddef>
#include <cstdint>

#include "compile/syntax.h"

// A point in the pattern together with the groups opened before it.
struct CompilePosition {
    const char16_t *cursor;
    int16_t parenCount;
};

class CCompState {
public:
    char16_t m_token[2] = {0, 0};  // the last single character of ReadEscape
    const char16_t *m_pPattern = nullptr;
    const char16_t *m_pCursor = nullptr;
    int16_t m_parenCount = 0;  // groups opened so far: the next group's number
    uint64_t m_stringUnits = 0;  // characters in the node strings made so far

    // Starts a compilation of pattern.
    void Reset(const char16_t *pattern);

    char16_t LookAhead() const { return *m_pCursor; }
    // How far reading has come, in code units from the pattern's start.
    size_t Offset() const { return size_t(m_pCursor - m_pPattern); }
    // Returns the character at the cursor and moves past it (not past NUL).
    char16_t Read();

    // True when the next character plays role; 0 plays no role.
    bool LookAheadIs(SpecialRole role) const { return Plays(LookAhead(), role); }
    static bool Plays(char16_t c, SpecialRole role) { return c != 0 && c == specialchars[role]; }

    CompilePosition Save() const { return {m_pCursor, m_parenCount}; }
    void Restore(CompilePosition position) {
        m_pCursor = position.cursor;
        m_parenCount = position.parenCount;
    }

    // Reads the sequence behind an escape character. For NODE_LIT returns
    // m_token (valid until the next call); for a class, the class string of
    // the current configuration, not copied.
    const char16_t *ReadEscape(TokenKind &kind);

    // Reads a decimal number; saturates at INT32_MAX.
    int32_t ReadNumber();
};

int IsDigit(char16_t ch);
int IsHexDigit(char16_t ch);

#endif
