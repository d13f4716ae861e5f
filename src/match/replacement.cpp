// Replacement templates: '\1'..'\9' insert the text of groups 0..8 of the
// latest successful run; a reference to a group the pattern lacks inserts
// nothing; any other backslash pair is copied as it stands, and a final
// backslash stays. Two passes, the first counting, so the result is
// allocated once at its exact size.
#include <cstdint>

#include "automaton/automaton.h"
#include "util/diagnostics.h"
#include "util/memory.h"
#include "util/wstr.h"

namespace {

// The longest result the allocator could ever hand out, NUL included.
constexpr size_t kMaxResult = (UINT32_MAX - 8) / sizeof(char16_t);

class Emitter {
public:
    explicit Emitter(char16_t *buffer) : m_buffer(buffer) {}

    void Emit(const char16_t *from, size_t n) {
        if (n >= kMaxResult - m_count)
            RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
        if (m_buffer)
            WStrCopy(m_buffer + m_count, from, n);
        m_count += n;
    }
    size_t Finish() {
        if (m_buffer)
            m_buffer[m_count] = 0;
        return m_count + 1;
    }

private:
    char16_t *m_buffer;
    size_t m_count = 0;
};

}  // namespace

size_t CAutomaton::ExpandTemplate(const char16_t *s, char16_t *buffer) const {
    RE_CHECK(s != 0);
    Emitter out(buffer);
    while (*s) {
        const char16_t *backslash = WStrChr(s, u'\\');
        if (!backslash) {
            out.Emit(s, WStrLen(s));
            break;
        }
        out.Emit(s, static_cast<size_t>(backslash - s));
        char16_t c = backslash[1];
        if (c >= u'1' && c <= u'9') {
            int32_t group = c - u'1';
            if (group < m_ct_parens) {
                const CapturePair &pair = m_pCaptures[group];
                out.Emit(pair.begin, static_cast<size_t>(pair.end - pair.begin));
            }
        } else if (c == 0) {
            out.Emit(backslash, 1);
            break;
        } else {
            out.Emit(backslash, 2);
        }
        s = backslash + 2;
    }
    return out.Finish();
}

char16_t *CAutomaton::BuildReplacement(const char16_t *s) const {
    size_t length = ExpandTemplate(s, nullptr);
    char16_t *result = static_cast<char16_t *>(MemAlloc(length * sizeof(char16_t)));
    ExpandTemplate(s, result);
    return result;
}
