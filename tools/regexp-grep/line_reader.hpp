// LineReader: splits a byte stream into lines, reading it in large blocks.
// A line is everything up to a line feed (which it does not include); the
// last line of a stream may lack its line feed, and a stream that ends with
// a line feed has no empty line after it. Lines may be of any length: the
// buffer grows to hold the longest one. Tested by tests/tool.
#ifndef REGEXP_GREP_LINE_READER_HPP
#define REGEXP_GREP_LINE_READER_HPP

#include <cstdio>
#include <string>
#include <string_view>

namespace grep {

class LineReader {
public:
    explicit LineReader(std::FILE *stream) : m_stream(stream) {}

    // The next line, valid until the next call; false at the end of the
    // stream or on a read error (then Failed() is true).
    bool Next(std::string_view &line, bool &hasLineFeed);
    bool Failed() const { return std::ferror(m_stream) != 0; }

private:
    bool Fill();  // reads one more block behind the unread bytes

    std::FILE *m_stream;
    std::string m_buffer;
    std::size_t m_begin = 0;  // first unread byte
    std::size_t m_end = 0;    // end of the bytes read
    bool m_eof = false;
};

}  // namespace grep

#endif
