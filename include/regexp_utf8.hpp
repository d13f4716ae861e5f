/*
 * regexp_utf8.hpp - the one UTF-8 codec of regexp: the library's messages,
 * the C++ layer, regexp-grep, the tests and the benchmarks all convert with
 * it. Header-only, freestanding (no allocation, no containers).
 *
 * Lossless both ways for byte strings: a byte that does not belong to a valid
 * UTF-8 sequence (overlong forms, encoded surrogates and code points above
 * U+10FFFF are invalid) decodes to the lone surrogate U+DC80 to U+DCFF, and
 * such a lone surrogate encodes to its byte again. Other lone surrogates,
 * which no decoding produces, are written in the three-byte form of their
 * code point. Tested by tests/cpp (utf8_test.cpp).
 */
#ifndef REGEXP_UTF8_HPP
#define REGEXP_UTF8_HPP

#include <cstddef>

namespace regexp {

/* Decodes the character whose UTF-8 form begins at p (p < end) into out,
 * which moves past the one unit or the surrogate pair written (room for
 * two); returns the bytes taken. */
inline std::size_t decode_utf8_char(const unsigned char *p, const unsigned char *end, char16_t *&out) noexcept {
    auto continuation = [&](std::ptrdiff_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return end - p > i && p[i] >= lo && p[i] <= hi;
    };
    auto low6 = [&](int i) -> unsigned { return p[i] & 0x3Fu; };
    unsigned b = p[0];
    if (b < 0x80) {
        *out++ = static_cast<char16_t>(b);
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF && continuation(1)) {
        *out++ = static_cast<char16_t>((b & 0x1Fu) << 6 | low6(1));
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && continuation(1, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF) &&
        continuation(2)) {
        *out++ = static_cast<char16_t>((b & 0x0Fu) << 12 | low6(1) << 6 | low6(2));
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4 && continuation(1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF) &&
        continuation(2) && continuation(3)) {
        char32_t cp = (b & 0x07u) << 18 | low6(1) << 12 | low6(2) << 6 | low6(3);
        *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        return 4;
    }
    *out++ = static_cast<char16_t>(0xDC00 | b);  // an invalid byte, 0x80 to 0xFF
    return 1;
}

/* The UTF-8 form of the character at units[i] (i < count): its bytes, and
 * the code units it takes (2 for a surrogate pair, else 1). */
struct Utf8Char {
    char bytes[4];
    unsigned length;
    unsigned units;
};

inline Utf8Char encode_utf8_char(const char16_t *units, std::size_t count, std::size_t i) noexcept {
    auto byte = [](char32_t b) { return static_cast<char>(b); };
    char32_t c = units[i];
    if (c < 0x80) return {{byte(c)}, 1, 1};
    if (c < 0x800) return {{byte(0xC0 | c >> 6), byte(0x80 | (c & 0x3F))}, 2, 1};
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
        return {{byte(0xF0 | c >> 18), byte(0x80 | (c >> 12 & 0x3F)), byte(0x80 | (c >> 6 & 0x3F)),
                 byte(0x80 | (c & 0x3F))},
                4, 2};
    }
    if (c >= 0xDC80 && c <= 0xDCFF) return {{byte(c & 0xFF)}, 1, 1};  // an invalid byte, restored
    return {{byte(0xE0 | c >> 12), byte(0x80 | (c >> 6 & 0x3F)), byte(0x80 | (c & 0x3F))}, 3, 1};
}

}  // namespace regexp

#endif
