// 16-bit string helpers; see wstr.h.
#include "util/wstr.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Aligned 16-byte loads never cross a page, so they cannot fault, and each
// holds at least one character of the text; but the last one may read bytes
// behind the NUL, which the address and thread sanitizers must not count as
// an overflow or a race.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define REGEXP_READS_PAST_NUL __attribute__((no_sanitize_address, no_sanitize_thread))
#else
#define REGEXP_READS_PAST_NUL
#endif

#if defined(__SSE2__)
namespace {

// One bit pair per NUL among the eight characters of an aligned block.
REGEXP_READS_PAST_NUL inline int NulMask(const char16_t *block) {
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i *>(block)), _mm_setzero_si128()));
}

// Whether one of the 32 characters of a 64-byte aligned stretch is NUL.
REGEXP_READS_PAST_NUL inline bool HoldsNul(const char16_t *stretch) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i *blocks = reinterpret_cast<const __m128i *>(stretch);
    __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(_mm_load_si128(blocks), zero),
                                            _mm_cmpeq_epi16(_mm_load_si128(blocks + 1), zero)),
                               _mm_or_si128(_mm_cmpeq_epi16(_mm_load_si128(blocks + 2), zero),
                                            _mm_cmpeq_epi16(_mm_load_si128(blocks + 3), zero)));
    return _mm_movemask_epi8(any) != 0;
}

}  // namespace
#endif

size_t WStrLen(const char16_t *text) {
#if defined(__SSE2__)
    const char16_t *p = text;
    while (reinterpret_cast<uintptr_t>(p) % 16 != 0) {
        if (!*p)
            return static_cast<size_t>(p - text);
        ++p;
    }
    // Single blocks up to a 64-byte boundary, then four a step (an aligned
    // stretch never crosses a page either), then single blocks to the NUL.
    while (reinterpret_cast<uintptr_t>(p) % 64 != 0 && !NulMask(p))
        p += 8;
    if (reinterpret_cast<uintptr_t>(p) % 64 == 0)
        while (!HoldsNul(p))
            p += 32;
    int mask;
    while (!(mask = NulMask(p)))
        p += 8;
    return static_cast<size_t>(p - text) + (static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask))) >> 1);
#else
    const char16_t *p = text;
    while (*p)
        ++p;
    return static_cast<size_t>(p - text);
#endif
}

void WStrCopy(char16_t *to, const char16_t *from, size_t count) {
    if (count > 0)
        std::memcpy(to, from, count * sizeof(char16_t));
}

const char16_t *WStrChr(const char16_t *s, char16_t c) {
    for (;; ++s) {
        if (*s == c)
            return s;
        if (!*s)
            return nullptr;
    }
}

const char16_t *WStrFind(const char16_t *from, const char16_t *end, char16_t c) {
    const unsigned char low = static_cast<unsigned char>(c & 0xFF);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(from);
    const unsigned char *stop = reinterpret_cast<const unsigned char *>(end);
    while (bytes < stop) {
        const void *hit = std::memchr(bytes, low, static_cast<size_t>(stop - bytes));
        if (!hit)
            break;
        // The byte may be either half of a character: look at the one it is in.
        size_t offset = static_cast<size_t>(static_cast<const unsigned char *>(hit) -
                                            reinterpret_cast<const unsigned char *>(from));
        const char16_t *candidate = from + offset / sizeof(char16_t);
        if (*candidate == c)
            return candidate;
        bytes = static_cast<const unsigned char *>(hit) + 1;
    }
    return end;
}

int WStrNCmp(const char16_t *a, const char16_t *b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
        if (!a[i])
            return 0;
    }
    return 0;
}
