// LineReader: the unread bytes are kept at [m_begin, m_end) of one buffer;
// a line that runs past the buffer's end is moved to the front, and the
// buffer doubles when one line fills it.
#include "line_reader.hpp"

#include <cstring>

namespace grep {

namespace {
constexpr std::size_t kBlockSize = 1 << 20;
}

bool LineReader::Next(std::string_view &line, bool &hasLineFeed) {
    std::size_t searched = m_begin;  // bytes before this hold no line feed
    for (;;) {
        const char *data = m_buffer.data();
        if (const void *feed = std::memchr(data + searched, '\n', m_end - searched)) {
            std::size_t at = static_cast<const char *>(feed) - data;
            line = std::string_view(data + m_begin, at - m_begin);
            hasLineFeed = true;
            m_begin = at + 1;
            return true;
        }
        searched = m_end;
        std::size_t before = m_begin;
        if (!Fill()) {
            if (m_begin == m_end) return false;
            line = std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
            hasLineFeed = false;
            m_begin = m_end;
            return true;
        }
        searched -= before - m_begin;  // Fill moved the unread bytes to the front
    }
}

bool LineReader::Fill() {
    if (m_eof) return false;
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    if (m_buffer.size() - m_end < kBlockSize / 2) m_buffer.resize(m_buffer.size() * 2 + kBlockSize);
    std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_stream);
    m_end += got;
    if (got == 0) m_eof = true;
    return got > 0;
}

}  // namespace grep
