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
#include <cstring>

#include "automaton/nodes.h"
#include "util/wstr.h"

class CFirstChars {
public:
    static constexpr uint32_t kBytes = 65536 / 8;

    // The filter for the way that starts at entry, or null when there is
    // none; the bitmap comes from MemAlloc. nodeCount bounds the walk.
    static uint8_t *Build(CNode *entry, uint32_t nodeCount);

    static bool Contains(const uint8_t *bitmap, char16_t c) { return bitmap[c >> 3] & (1u << (c & 7)); }
    static void Add(uint8_t *bitmap, char16_t c) { bitmap[c >> 3] |= static_cast<uint8_t>(1u << (c & 7)); }

    // Calls visit(c) for every character of a bitmap of kBytes, in ascending
    // order, until it returns false. Empty stretches are passed eight bytes
    // at a time: most of a bitmap is empty, and a compile pays for every
    // byte looked at.
    template <typename Visit>
    static void ForEachChar(const uint8_t *bitmap, Visit visit) {
        for (uint32_t at = 0; at < kBytes; at += 8) {
            uint64_t word;
            std::memcpy(&word, bitmap + at, sizeof word);
            if (!word)
                continue;
            for (uint32_t c = 8 * at; c < 8 * (at + 8); ++c)
                if (Contains(bitmap, static_cast<char16_t>(c)) && !visit(static_cast<char16_t>(c)))
                    return;
        }
    }

    // The one character besides line feed and NUL that the filter holds, or
    // 0 when it holds several.
    static char16_t SingleChar(const uint8_t *bitmap);
};

// Finds the candidate positions of one text of a run: the next position
// whose character is in the filter. A single first character is searched
// with WStrFind up to the first line feed, found once per text.
class CCandidateScanner {
public:
    CCandidateScanner(const uint8_t *bitmap, char16_t single, const char16_t *text, const char16_t *end)
        : m_bitmap(bitmap), m_single(single), m_text(text), m_end(end) {}

    // p stands at or before the first line feed, where the search ends.
    const char16_t *Next(const char16_t *p) {
        if (!m_single) {
            while (!CFirstChars::Contains(m_bitmap, *p))
                ++p;
            return p;
        }
        if (!m_searchEnd)
            m_searchEnd = WStrFind(m_text, m_end, u'\n');
        return p < m_searchEnd ? WStrFind(p, m_searchEnd, m_single) : p;
    }

private:
    const uint8_t *m_bitmap;
    char16_t m_single;
    const char16_t *m_text;
    const char16_t *m_end;
    const char16_t *m_searchEnd = nullptr;  // first line feed, or the end
};

#endif
