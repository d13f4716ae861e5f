// Block-wise text length; see text_length.h. Tested by tests/match
// (shortcuts_test.cpp): every length around the block size, at every
// alignment.
#include "match/text_length.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/wstr.h"

// Aligned 16-byte loads never cross a page, so they cannot fault, and each
// holds at least one character of the text; but the last one may read bytes
// behind the NUL, which the address sanitizer must not count as an overflow.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((no_sanitize_address))
#endif
size_t TextLength(const char16_t *text) {
#if defined(__SSE2__)
    const char16_t *p = text;
    while (reinterpret_cast<uintptr_t>(p) % 16 != 0) {
        if (!*p)
            return static_cast<size_t>(p - text);
        ++p;
    }
    const __m128i zero = _mm_setzero_si128();
    for (;; p += 8) {
        __m128i block = _mm_load_si128(reinterpret_cast<const __m128i *>(p));
        if (int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(block, zero)))
            return static_cast<size_t>(p - text) + (static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask))) >> 1);
    }
#else
    return WStrLen(text);
#endif
}

bool TextHolds(const char16_t *p, const char16_t *end, char16_t c) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    for (; end - p >= 32; p += 32) {
        __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), wanted),
                         _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8)), wanted)),
            _mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)), wanted),
                         _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 24)), wanted)));
        if (_mm_movemask_epi8(hits))
            return true;
    }
#endif
    for (; p < end; ++p)
        if (*p == c)
            return true;
    return false;
}
