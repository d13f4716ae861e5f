// The writer behind every two-pass string build (set members, replacement
// results): the first pass runs with a null buffer and only counts, the
// second writes into a buffer of exactly the counted size. A string longer
// than any guarded block could hold raises REE_NOMEMORY at once, so a count
// never overflows.
#ifndef REGEXP_UTIL_TWO_PASS_WRITER_H
#define REGEXP_UTIL_TWO_PASS_WRITER_H

#include <cstddef>
#include <cstdint>

#include "util/diagnostics.h"
#include "util/wstr.h"

class TwoPassWriter {
public:
    // The most characters before the NUL: the block, with its header, must
    // fit the 32-bit size of the allocator's header.
    static constexpr size_t kMaxLength = (UINT32_MAX - 8) / sizeof(char16_t) - 1;

    explicit TwoPassWriter(char16_t *buffer) : m_buffer(buffer) {}

    void Put(char16_t c) { Append(&c, 1); }
    void Append(const char16_t *from, size_t n) {
        if (n > kMaxLength - m_count)
            RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
        if (m_buffer)
            WStrCopy(m_buffer + m_count, from, n);
        m_count += n;
    }
    // Terminates the string; returns its length plus one for the NUL.
    size_t Finish() {
        if (m_buffer)
            m_buffer[m_count] = 0;
        return m_count + 1;
    }

private:
    char16_t *m_buffer;
    size_t m_count = 0;
};

#endif
