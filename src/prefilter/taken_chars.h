// The text characters that a literal's character takes: exactly, itself;
// under Ignore Case, NUL takes NUL alone and any other character takes every
// character that folds like it. The pair scan compares with them, the
// fingerprint search sets its masks by their low bytes. Under Ignore Case
// Gather asks for the fold of every character once, which fills every block
// of the remembered fold. Tested through the searchers (tests/prefilter).
#ifndef REGEXP_PREFILTER_TAKEN_CHARS_H
#define REGEXP_PREFILTER_TAKEN_CHARS_H

#include <cstddef>
#include <cstdint>

#include "util/grow_array.h"

struct TakenChars {
    uint32_t count;        // how many in all
    char16_t first[2];     // the first two in code order; a single one twice
    uint32_t lowBytes[8];  // bit b is set when one of them has the low byte b
};

class CTakenChars {
public:
    // Prepares Of for each of chars[0, count) (any order, repeats allowed).
    // May raise REE_NOMEMORY.
    void Gather(const char16_t *chars, size_t count, bool ignoreCase);
    // What x takes; x must be one of the gathered characters.
    TakenChars Of(char16_t x) const;

private:
    bool m_ignoreCase = false;
    GrowArray<char16_t> m_folds;    // the folds of the gathered characters but NUL, sorted, distinct
    GrowArray<TakenChars> m_taken;  // what the characters of each fold take, in the same order
};

#endif
