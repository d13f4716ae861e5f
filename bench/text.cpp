// Encoding conversions for fixtures: UTF-16 to UTF-8 and to wchar_t.
#include "text.h"

#include "regexp_utf8.hpp"

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const regexp::Utf8Char c = regexp::encode_utf8_char(s.data(), s.size(), i);
        out.append(c.bytes, c.length);
        i += c.units;
    }
    return out;
}

// The wide texts hold characters of the Basic Multilingual Plane only.
std::string ToUtf8(const std::wstring& s) {
    return ToUtf8(std::u16string(s.begin(), s.end()));
}

std::u16string FromAscii(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

Text MakeText(std::u16string utf16) {
    Text t;
    t.utf8 = ToUtf8(utf16);
    t.wide.assign(utf16.begin(), utf16.end());
    t.utf16 = std::move(utf16);
    return t;
}
