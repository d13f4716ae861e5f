// The syntax the compiler reads: the roles bound to the positions of the
// special-character list, the token kinds of the escape reader, and the
// table from escape letter to predefined class. The host configures the
// list and the four class strings (api/char_classes.cpp); the compiler reads
// them as they stand when it compiles. Tested in tests/frame and
// tests/compile.
#ifndef REGEXP_COMPILE_SYNTAX_H
#define REGEXP_COMPILE_SYNTAX_H

#include <cstdint>

// Roles of the positions of specialchars.
enum SpecialRole {
    SC_BOL = 0,       // ^  start anchor; negates a set right after '['
    SC_EOL = 1,       // $  end anchor
    SC_ESCAPE = 2,    // \  escape character
    SC_ANY = 3,       // .  any character but line feed
    SC_SETOPEN = 4,   // [
    SC_RANGE = 5,     // -  range inside a set, ordinary elsewhere
    SC_SETCLOSE = 6,  // ]  ordinary outside a set
    SC_STAR = 7,      // *
    SC_PLUS = 8,      // +
    SC_QUESTION = 9,  // ?  also the lazy mark
    SC_OPEN = 10,     // (
    SC_CLOSE = 11,    // )
    SC_BOUNDOPEN = 12,   // {
    SC_BOUNDCLOSE = 13,  // }  ordinary outside bounds
    SC_ALTERNATE = 14,   // |
    SC_COUNT = 15
};

// The special characters, NUL-terminated; the built-in default until the
// host sets others.
extern char16_t specialchars[SC_COUNT + 1];

// A configurable class string: its built-in default, which is never
// released, or a copy of the host's string that the library owns.
struct ClassString {
    const char16_t *current;
    const char16_t *const builtin;
};

// The configurable classes: word, digit, lowercase, uppercase.
extern ClassString wordchars;
extern ClassString digitchars;
extern ClassString lowerchars;
extern ClassString upperchars;

// The whitespace class: space, tab, CR, LF, VT (no form feed).
extern const char16_t RE_WHITESPACE[];

// Token kinds: what an escape yields, and the kind of a predefined set.
enum TokenKind : uint32_t { NODE_INCL = 0, NODE_EXCL = 1, NODE_LIT = 2 };

// One row of predefsets: escape letter (low 16 bits), kind, members.
struct PredefSet {
    uint32_t letter;
    TokenKind kind;
    const char16_t *const *set;  // the class string current at lookup time
};

// Ends with a row of letter 0 and kind NODE_LIT.
extern const PredefSet predefsets[];

// The row for an escape letter, or null when the letter names no class.
const PredefSet *FindPredefinedSet(char16_t letter);

// True when c stands anywhere in specialchars (0 never does).
bool IsSpecial(char16_t c);

#endif
