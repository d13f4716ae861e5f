// Encoding conversions for fixtures: UTF-16 to UTF-8 and to wchar_t.
#include "text.h"

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (char16_t c : s) AppendUtf8(out, c);
    return out;
}

std::string ToUtf8(const std::wstring& s) {
    std::string out;
    out.reserve(s.size());
    for (wchar_t c : s) AppendUtf8(out, static_cast<char32_t>(c));
    return out;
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
