// The scans for an accelerated state's stops; see dfa_acceleration.h.
#include "engines/dfa_acceleration.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsStop(char16_t c, const char16_t *stops, int count) {
    for (int i = 0; i < count; ++i)
        if (c == stops[i])
            return true;
    return false;
}

#if defined(__SSE2__)
// The stops, the first standing in for the missing ones.
struct StopVectors {
    __m128i a, b, c;
    StopVectors(const char16_t *stops, int count)
        : a(_mm_set1_epi16(short(stops[0]))),
          b(_mm_set1_epi16(short(stops[count > 1 ? 1 : 0]))),
          c(_mm_set1_epi16(short(stops[count > 2 ? 2 : 0]))) {}
    // Two bits for each of the eight characters at `at` that is a stop.
    unsigned Mask(const char16_t *at) const {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(x, a), _mm_cmpeq_epi16(x, b)), _mm_cmpeq_epi16(x, c));
        return unsigned(_mm_movemask_epi8(hits));
    }
};
#endif

}  // namespace

size_t NextStop(const char16_t *text, size_t p, size_t end, const char16_t *stops, int count) {
    if (count == 0)
        return end;
#if defined(__SSE2__)
    const StopVectors vectors(stops, count);
    for (; p + 8 <= end; p += 8)
        if (const unsigned mask = vectors.Mask(text + p))
            return p + size_t(__builtin_ctz(mask)) / 2;
#endif
    while (p < end && !IsStop(text[p], stops, count))
        ++p;
    return p;
}

size_t AfterPreviousStop(const char16_t *text, size_t from, size_t p, const char16_t *stops, int count) {
    if (count == 0)
        return from;
#if defined(__SSE2__)
    const StopVectors vectors(stops, count);
    for (; p >= from + 8; p -= 8)
        if (const unsigned mask = vectors.Mask(text + p - 8))
            return p - 8 + size_t(31 - __builtin_clz(mask)) / 2 + 1;
#endif
    while (p > from && !IsStop(text[p - 1], stops, count))
        --p;
    return p;
}
