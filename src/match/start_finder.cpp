// Candidate starts of a search; see start_finder.h. The vector loops read
// 16 bytes at a time with unaligned loads, never past the text's length.
#include "match/start_finder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void CStartFinder::FindFirstChars(const CharSet &set, const CharRange *ranges) {
    m_kind = FIRST_CHARS;
    m_set = set;
    m_ranges = ranges;
}

void CStartFinder::FindFirstChar(char16_t c) {
    m_kind = FIRST_CHAR;
    m_first = c;
}

void CStartFinder::FindLiteral(const char16_t *literal, size_t length) {
    if (length < 2)
        return FindFirstChar(literal[0]);
    m_kind = LITERAL;
    m_first = literal[0];
    m_lastOffset = length - 1;
    m_last = literal[m_lastOffset];
}

bool CStartFinder::MayBegin(char16_t c) const {
    switch (m_kind) {
    case FIRST_CHARS: return m_set.Contains(c, m_ranges);
    case FIRST_CHAR:
    case LITERAL: return c == m_first || c == u'\n';
    default: return true;
    }
}

size_t CStartFinder::Next(const char16_t *text, size_t length, size_t from) const {
    switch (m_kind) {
    case FIRST_CHARS: return NextInSet(text, length, from);
    case FIRST_CHAR:
    case LITERAL: return NextLiteral(text, length, from);
    default: return from;
    }
}

size_t CStartFinder::NextInSet(const char16_t *text, size_t length, size_t from) const {
    size_t p = from;
    while (p < length && !m_set.Contains(text[p], m_ranges))
        ++p;
    return p;
}

// A single first character is a literal of length one: its last character
// is its first.
size_t CStartFinder::NextLiteral(const char16_t *text, size_t length, size_t from) const {
    const size_t lastOffset = m_kind == LITERAL ? m_lastOffset : 0;
    const char16_t last = m_kind == LITERAL ? m_last : m_first;
    size_t p = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(static_cast<short>(m_first));
    const __m128i tail = _mm_set1_epi16(static_cast<short>(last));
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    while (p + lastOffset + 8 <= length) {
        __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + p));
        __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + p + lastOffset));
        __m128i hits = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(here, first), _mm_cmpeq_epi16(there, tail)),
                                    _mm_cmpeq_epi16(here, lineFeed));
        if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
            return p + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
        p += 8;
    }
#endif
    for (; p < length; ++p) {
        char16_t c = text[p];
        if (c == u'\n' || (c == m_first && p + lastOffset < length && text[p + lastOffset] == last))
            return p;
    }
    return length;
}
