// Utf8Decoder: turns the bytes of a line into the UTF-16 text that the
// patterns read, in one buffer reused for every line, and maps offsets in
// that text back to bytes. Lossless as regexp::append_utf16: a byte outside a
// valid UTF-8 sequence becomes U+DC80 to U+DCFF, so each code unit of the
// text stands for a known number of bytes. Runs of ASCII are widened sixteen
// bytes a step. Tested by tests/tool (invalid UTF-8, offsets of -o and -b).
#ifndef REGEXP_GREP_UTF8_DECODER_HPP
#define REGEXP_GREP_UTF8_DECODER_HPP

#include <cstddef>
#include <memory>
#include <string_view>

namespace grep {

class Utf8Decoder {
public:
    // Decodes bytes; the view stays valid until the next call.
    std::u16string_view Decode(std::string_view bytes);

    // The number of bytes that text[0, units) of the latest Decode came from;
    // its cost is the distance from the offset asked for before, so a walk
    // over a line's matches in order costs the line once.
    std::size_t ByteOffset(std::size_t units);

private:
    // Units the buffer keeps beyond a line when it grows: short lines of
    // growing lengths do not make it grow each time.
    static constexpr std::size_t kMostSpare = 1 << 16;

    std::unique_ptr<char16_t[]> m_units;  // holds m_capacity units; the text is its first m_size
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    bool m_oneBytePerUnit = true;  // every unit of the text came from one byte
    std::size_t m_cursorUnits = 0, m_cursorBytes = 0;  // text[0, m_cursorUnits) came from m_cursorBytes bytes
};

}  // namespace grep

#endif
