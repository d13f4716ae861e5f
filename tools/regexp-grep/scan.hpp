// Scans for line ends (a line feed, and in a binary file NUL too) sixteen
// bytes a step with SSE2 (one at a time elsewhere): FindUnit, the first code
// unit equal to either of two in text[from, end), as memchr does for bytes;
// FindLastUnit, the last one before `before`; FindLastByte, the same for the
// bytes of a string; CountBytes, how many bytes of a string are either of
// two. Used where the search passes over lines. Tested by tests/tool (the
// block search, the search of the bytes).
#ifndef REGEXP_GREP_SCAN_HPP
#define REGEXP_GREP_SCAN_HPP

#include <algorithm>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace grep {

// The index of the first unit equal to a or b at or after `from`, or npos.
inline std::size_t FindUnit(std::u16string_view text, std::size_t from, char16_t a, char16_t b) {
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i wantedA = _mm_set1_epi16(static_cast<short>(a)), wantedB = _mm_set1_epi16(static_cast<short>(b));
    for (; i + 8 <= text.size(); i += 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i));
        int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, wantedA), _mm_cmpeq_epi16(units, wantedB)));
        if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
    }
#endif
    for (; i < text.size(); ++i)
        if (text[i] == a || text[i] == b) return i;
    return std::u16string_view::npos;
}

// The index of the last unit equal to a or b before `before`, or npos.
inline std::size_t FindLastUnit(std::u16string_view text, std::size_t before, char16_t a, char16_t b) {
    std::size_t i = before;
#if defined(__SSE2__)
    const __m128i wantedA = _mm_set1_epi16(static_cast<short>(a)), wantedB = _mm_set1_epi16(static_cast<short>(b));
    for (; i >= 8; i -= 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i - 8));
        int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, wantedA), _mm_cmpeq_epi16(units, wantedB)));
        if (mask != 0) return i - 8 + static_cast<std::size_t>(31 - __builtin_clz(static_cast<unsigned>(mask))) / 2;
    }
#endif
    while (i > 0) {
        --i;
        if (text[i] == a || text[i] == b) return i;
    }
    return std::u16string_view::npos;
}

// The index of the last byte equal to a or b before `before`, or npos.
inline std::size_t FindLastByte(std::string_view bytes, std::size_t before, char a, char b) {
    std::size_t i = before;
#if defined(__SSE2__)
    const __m128i wantedA = _mm_set1_epi8(a), wantedB = _mm_set1_epi8(b);
    for (; i >= 16; i -= 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes.data() + i - 16));
        int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, wantedA), _mm_cmpeq_epi8(block, wantedB)));
        if (mask != 0) return i - 16 + static_cast<std::size_t>(31 - __builtin_clz(static_cast<unsigned>(mask)));
    }
#endif
    while (i > 0) {
        --i;
        if (bytes[i] == a || bytes[i] == b) return i;
    }
    return std::string_view::npos;
}

// The number of bytes equal to a or b. With SSE2 each of sixteen byte
// counters adds its matches for up to 255 steps, then they are summed.
inline std::size_t CountBytes(std::string_view bytes, char a, char b) {
    std::size_t count = 0, i = 0;
#if defined(__SSE2__)
    const __m128i wantedA = _mm_set1_epi8(a), wantedB = _mm_set1_epi8(b), zero = _mm_setzero_si128();
    while (i + 16 <= bytes.size()) {
        const std::size_t steps = std::min<std::size_t>(255, (bytes.size() - i) / 16);
        __m128i counters = zero;
        for (std::size_t step = 0; step < steps; ++step, i += 16) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes.data() + i));
            // A matching byte is -1: subtracting it counts one.
            counters = _mm_sub_epi8(counters, _mm_or_si128(_mm_cmpeq_epi8(block, wantedA), _mm_cmpeq_epi8(block, wantedB)));
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < bytes.size(); ++i) count += bytes[i] == a || bytes[i] == b;
    return count;
}

}  // namespace grep

#endif
