// LineReader: splits the bytes of a file descriptor into lines as they
// arrive. Each read takes what the descriptor has (a pipe's partial write is
// not waited for), so a line is handed on as soon as its end is read. A line
// is everything up to its terminator (a line feed, or NUL for -z), which it
// does not include; the last line may lack it, and a stream that ends with a
// terminator has no empty line after it. For a binary file a NUL ends a line
// too. Lines may be of any length: the buffer grows to hold the longest one
// (by half as much again, so that a long line costs about its length), and
// serves input after input.
// Tested by tests/tool.
#ifndef REGEXP_GREP_LINE_READER_HPP
#define REGEXP_GREP_LINE_READER_HPP

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace grep {

struct Line {
    std::string_view bytes;  // without the terminator
    bool terminated = false; // a terminator followed it
    std::uint64_t offset = 0;  // of its first byte in the stream
};

class LineReader {
public:
    // Starts on a new input; the buffer is kept from input to input.
    // splitAtNul: once a NUL byte was read, it ends a line too (a binary file).
    void Open(int fd, char terminator, bool splitAtNul);

    // The next line, valid until the next call; false at the end of the
    // stream or on a read error (then Error() is the errno value).
    bool Next(Line &line);
    int Error() const { return m_error; }

    // Whether a NUL byte was among the bytes read so far, and whether one was
    // in the first block read.
    bool SawNul() const { return m_sawNul; }
    bool FirstBlockHadNul() const { return m_firstBlockHadNul; }
    // Reads the first block, if not done yet; false at once at the end or on an error.
    bool Peek();

    // The complete lines already read and not yet handed on, with their
    // terminators (empty when there are none), without reading; valid until
    // the next call of Next. Position: the stream offset of their first byte.
    std::string_view Pending() const;
    std::uint64_t Position() const { return m_consumed + m_begin; }
    // Passes over the first `bytes` of Pending(), which end a line.
    void Skip(std::size_t bytes) { m_begin += bytes; }

private:
    bool Fill();  // reads once more behind the unread bytes
    const char *FindEnd(const char *from, const char *to);

    int m_fd = -1;
    char m_terminator = '\n';
    bool m_splitAtNul = false;
    // m_capacity bytes from malloc, of which only those read are touched;
    // realloc grows a large one by remapping its pages, without a copy.
    struct Free {
        void operator()(char *block) const { std::free(block); }
    };
    std::unique_ptr<char, Free> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_begin = 0;  // first unread byte
    std::size_t m_end = 0;    // end of the bytes read
    std::uint64_t m_consumed = 0;  // stream offset of m_buffer[0]
    bool m_eof = false;
    bool m_readOnce = false;
    bool m_sawNul = false;
    bool m_firstBlockHadNul = false;
    int m_error = 0;
    // In a binary file: the buffer index of the first line feed at or after
    // the last search's start, searched up to m_nextFeedLimit (kNone: none there).
    static constexpr std::size_t kUnknown = ~std::size_t(0), kNone = kUnknown - 1;
    std::size_t m_nextFeed = kUnknown;
    std::size_t m_nextFeedLimit = 0;
};

}  // namespace grep

#endif
