// Utf8Decoder: the ASCII fast path tests sixteen bytes at once (SSE2, or
// eight in a 64-bit word elsewhere) for a high bit and widens them; any
// other byte goes through regexp::decode_utf8_char. A text holds at most
// one unit per byte, so the buffer, sized for the longest line so far, never
// overflows; it grows to the line's size and no more, since a long line
// costs twice its length in units.
#include "utf8_decoder.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "regexp.hpp"

namespace grep {

namespace {

// The bytes that the unit at text[i] came from (a pair's high half counts all four).
std::size_t BytesOf(const char16_t *text, std::size_t i) {
    char16_t c = text[i];
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c >= 0xD800 && c <= 0xDBFF) return 4;  // decoding makes a high half only as a pair's first
    if (c >= 0xDC00 && c <= 0xDFFF) return i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF ? 0 : 1;
    return 3;
}

// Whether each of the eight units at text came from one byte: ASCII, or an
// invalid byte (U+DC80 to U+DCFF, which is not the low half of a pair when
// no high half stands before it: the caller checks the unit before text).
bool OneBytePerUnit(const char16_t *text) {
#if defined(__SSE2__)
    __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
    __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    __m128i single = _mm_or_si128(_mm_cmpeq_epi16(high, _mm_setzero_si128()),
                                  _mm_cmpeq_epi16(high, _mm_set1_epi16(static_cast<short>(0xDC80))));
    return _mm_movemask_epi8(single) == 0xFFFF;
#else
    for (int i = 0; i < 8; ++i)
        if ((text[i] & 0xFF80) != 0 && (text[i] & 0xFF80) != 0xDC80) return false;
    return true;
#endif
}

}  // namespace

std::u16string_view Utf8Decoder::Decode(std::string_view bytes) {
    if (bytes.size() > m_capacity) {
        m_capacity = std::max(bytes.size(), std::min(2 * m_capacity, kMostSpare + bytes.size()));
        m_units.reset();  // before the new one is made
        m_units.reset(new char16_t[m_capacity]);
    }
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    char16_t *out = m_units.get();
    bool oneBytePerUnit = true;
    while (p < end) {
#if defined(__SSE2__)
        while (end - p >= 16) {
            __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            if (_mm_movemask_epi8(bytes16) != 0) break;
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes16, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes16, zero));
            p += 16;
            out += 16;
        }
#endif
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull) break;
            for (int i = 0; i < 8; ++i) out[i] = p[i];
            p += 8;
            out += 8;
        }
        while (p < end && *p < 0x80) *out++ = *p++;
        if (p == end) break;
        std::size_t took = regexp::decode_utf8_char(p, end, out);
        oneBytePerUnit &= took == 1;
        p += took;
    }
    m_size = static_cast<std::size_t>(out - m_units.get());
    m_oneBytePerUnit = oneBytePerUnit;
    m_cursorUnits = m_cursorBytes = 0;
    return std::u16string_view(m_units.get(), m_size);
}

std::size_t Utf8Decoder::ByteOffset(std::size_t units) {
    if (m_oneBytePerUnit) return units;
    const char16_t *text = m_units.get();
    // Back to the offset asked for: the units in between are a match's, or
    // fewer (its start after its end).
    while (m_cursorUnits > units) m_cursorBytes -= BytesOf(text, --m_cursorUnits);
    while (m_cursorUnits < units) {
        bool afterHighHalf = m_cursorUnits > 0 && text[m_cursorUnits - 1] >= 0xD800 && text[m_cursorUnits - 1] <= 0xDBFF;
        if (units - m_cursorUnits >= 8 && !afterHighHalf && OneBytePerUnit(text + m_cursorUnits)) {
            m_cursorUnits += 8;
            m_cursorBytes += 8;
        } else {
            m_cursorBytes += BytesOf(text, m_cursorUnits++);
        }
    }
    return m_cursorBytes;
}

}  // namespace grep
