// LineReader: the unread bytes are kept at [m_begin, m_end) of one buffer;
// a line that runs past the buffer's end is moved to the front, and the
// buffer grows when the unread bytes leave less than half a block free. Every block read is scanned once for
// NUL, which tells a binary file.
#include "line_reader.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "scan.hpp"
#include "system.hpp"

namespace grep {

namespace {
constexpr std::size_t kBlockSize = 1 << 18;
}

void LineReader::Open(int fd, char terminator, bool splitAtNul) {
    m_fd = fd;
    m_terminator = terminator;
    m_splitAtNul = splitAtNul;
    m_begin = m_end = 0;
    m_consumed = 0;
    m_eof = m_readOnce = m_sawNul = m_firstBlockHadNul = false;
    m_error = 0;
    m_nextFeed = kUnknown;
}

const char *LineReader::FindEnd(const char *from, const char *to) {
    if (!(m_splitAtNul && m_terminator != '\0' && m_sawNul))
        return static_cast<const char *>(std::memchr(from, m_terminator, to - from));
    // A binary file: many NULs between rare line feeds, so the next line feed
    // is remembered rather than searched for again after each NUL.
    const char *data = m_buffer.get();
    if (m_nextFeed == kUnknown || data + m_nextFeed < from || m_nextFeedLimit < static_cast<std::size_t>(to - data)) {
        const void *feed = std::memchr(from, m_terminator, to - from);
        m_nextFeed = feed ? static_cast<std::size_t>(static_cast<const char *>(feed) - data) : kNone;
        m_nextFeedLimit = static_cast<std::size_t>(to - data);
    }
    const char *limit = m_nextFeed == kNone ? to : data + m_nextFeed;
    if (const void *nul = std::memchr(from, '\0', limit - from)) return static_cast<const char *>(nul);
    return m_nextFeed == kNone ? nullptr : limit;
}

bool LineReader::Next(Line &line) {
    std::size_t searched = m_begin;  // bytes before this hold no line end
    for (;;) {
        const char *data = m_buffer.get();
        if (const char *end = m_end > searched ? FindEnd(data + searched, data + m_end) : nullptr) {
            std::size_t at = end - data;
            line.bytes = std::string_view(data + m_begin, at - m_begin);
            line.terminated = true;
            line.offset = m_consumed + m_begin;
            m_begin = at + 1;
            return true;
        }
        searched = m_end;
        std::size_t before = m_begin;
        if (!Fill()) {
            if (m_begin == m_end) return false;
            line.bytes = std::string_view(m_buffer.get() + m_begin, m_end - m_begin);
            line.terminated = false;
            line.offset = m_consumed + m_begin;
            m_begin = m_end;
            return true;
        }
        searched -= before - m_begin;  // Fill moved the unread bytes to the front
    }
}

std::string_view LineReader::Pending() const {
    if (m_end == m_begin) return {};  // also before the first read, with no buffer yet
    const std::string_view unread(m_buffer.get() + m_begin, m_end - m_begin);
    const bool nulEnds = m_splitAtNul && m_sawNul;
    const std::size_t last = FindLastByte(unread, unread.size(), m_terminator, nulEnds ? '\0' : m_terminator);
    return unread.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

bool LineReader::Peek() {
    if (m_readOnce) return m_end > m_begin;
    return Fill();
}

bool LineReader::Fill() {
    if (m_eof) return false;
    m_nextFeed = kUnknown;  // the bytes move
    if (m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_consumed += m_begin;
        m_begin = 0;
    }
    if (m_capacity - m_end < kBlockSize / 2) {
        const std::size_t capacity = m_capacity + m_capacity / 2 + kBlockSize;
        char *grown = static_cast<char *>(std::realloc(m_buffer.get(), capacity));
        if (!grown) throw std::bad_alloc();
        m_buffer.release();
        m_buffer.reset(grown);
        m_capacity = capacity;
    }
    const long got = ReadSome(m_fd, m_buffer.get() + m_end, m_capacity - m_end);
    if (got <= 0) {
        m_eof = true;
        if (got < 0) m_error = errno;
        m_readOnce = true;
        return false;
    }
    if (!m_sawNul && std::memchr(m_buffer.get() + m_end, '\0', static_cast<std::size_t>(got))) {
        m_sawNul = true;
        m_firstBlockHadNul = !m_readOnce;
    }
    m_readOnce = true;
    m_end += static_cast<std::size_t>(got);
    return true;
}

}  // namespace grep
