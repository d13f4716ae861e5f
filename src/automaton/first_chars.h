// The first-character filter of an unanchored automaton: a bitmap of all
// 65536 code units holding the characters with which a match of the pattern
// can begin, and line feed and NUL, where the search ends. A match run whose
// only live state is the search prefix's state skips every position whose
// character is not in the bitmap: a match attempt from there would die at
// its first character. No filter exists when the pattern can match the
// empty string or begin with any character.
#ifndef REGEXP_AUTOMATON_FIRST_CHARS_H
#define REGEXP_AUTOMATON_FIRST_CHARS_H

#include <cstdint>

#include "automaton/nodes.h"

class CFirstChars {
public:
    static constexpr uint32_t kBytes = 65536 / 8;

    // The filter for the way that starts at entry, or null when there is
    // none; the bitmap comes from MemAlloc. nodeCount bounds the walk.
    static uint8_t *Build(CNode *entry, uint32_t nodeCount);

    static bool Contains(const uint8_t *bitmap, char16_t c) { return bitmap[c >> 3] & (1u << (c & 7)); }
};

#endif
