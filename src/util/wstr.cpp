// 16-bit string helpers; see wstr.h.
#include "util/wstr.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The length scan loads aligned 16-byte blocks, each only once the blocks
// before it are known to hold no NUL: so every block holds at least one
// character of the string (the checkers' and the page tables' view: no
// block lies wholly past the terminator, and an aligned block never crosses
// a page). The last one may still hold bytes behind the NUL, which the
// address and thread sanitizers must not count as an overflow or a race.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define REGEXP_READS_PAST_NUL __attribute__((no_sanitize_address, no_sanitize_thread))
#else
#define REGEXP_READS_PAST_NUL
#endif

#if defined(__SSE2__)
namespace {

// One bit pair per NUL among the eight characters of an aligned block.
REGEXP_READS_PAST_NUL inline unsigned NulMask(const char16_t *block) {
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi16(_mm_load_si128(reinterpret_cast<const __m128i *>(block)), _mm_setzero_si128())));
}

}  // namespace
#endif

size_t WStrLen(const char16_t *text) {
    const char16_t *p = text;
#if defined(__SSE2__)
    while (reinterpret_cast<uintptr_t>(p) % 16 != 0) {
        if (!*p)
            return static_cast<size_t>(p - text);
        ++p;
    }
    // Eight blocks a step, each tested before the next is loaded (a loop
    // over the blocks, which GCC does not unroll, runs at two thirds of the
    // speed on long strings).
    unsigned mask = 0;
    size_t block = 0;
    auto holdsNul = [&](size_t k) {
        block = k;
        mask = NulMask(p + 8 * k);
        return mask != 0;
    };
    for (;; p += 64) {
        if (holdsNul(0) || holdsNul(1) || holdsNul(2) || holdsNul(3) || holdsNul(4) || holdsNul(5) || holdsNul(6) ||
            holdsNul(7))
            return static_cast<size_t>(p - text) + 8 * block + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
    }
#else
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
