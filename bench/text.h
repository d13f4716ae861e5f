// Text of one benchmark fixture in every encoding that an engine reads.
// The UTF-16 form is the original; the UTF-8 and wchar_t forms are converted
// once, when the fixture is built, so no conversion is ever timed.
#pragma once

#include <string>

struct Text {
    std::u16string utf16;
    std::string utf8;
    std::wstring wide;
};

// Builds all three forms from UTF-16 text (BMP characters only).
Text MakeText(std::u16string utf16);

// Converts UTF-16 (BMP only) to UTF-8, and a wchar_t string to UTF-8.
std::string ToUtf8(const std::u16string& s);
std::string ToUtf8(const std::wstring& s);

// Widens plain ASCII to UTF-16, for patterns and templates written in code.
std::u16string FromAscii(const std::string& s);
