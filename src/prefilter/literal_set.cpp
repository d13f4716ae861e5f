// The copied literals of a verifying searcher; see literal_set.h.
#include "prefilter/literal_set.h"

#include <cstring>
#include <utility>

#include "util/diagnostics.h"

void CLiteralSet::Copy(const LiteralRef *literals, uint32_t count, bool ignoreCase) {
    RE_CHECK(count >= 1);
    size_t total = 0;
    uint32_t minLength = UINT32_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        RE_CHECK(literals[i].length >= 1);
        total += literals[i].length;
        minLength = literals[i].length < minLength ? literals[i].length : minLength;
    }
    // Offsets are 32 bits wide, and every character may need a fold.
    if (total > UINT32_MAX / 2 / sizeof(char16_t))
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    // One entry more than there are literals: the last holds the total, so literal i spans
    // starts[i] to starts[i + 1] with no special case for the last one.
    MemBlock<uint32_t> starts(static_cast<uint32_t *>(MemAlloc((size_t(count) + 1) * sizeof(uint32_t))));
    MemBlock<char16_t> chars(static_cast<char16_t *>(MemAlloc(total * (ignoreCase ? 2 : 1) * sizeof(char16_t))));
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        starts[i] = at;
        std::memcpy(chars.Get() + at, literals[i].chars, literals[i].length * sizeof(char16_t));
        at += literals[i].length;
    }
    starts[count] = at;
    // The fold of the character at k lies at total + k. For "ab" and "c" the total is 3, starts is
    // 0, 2, 3, and the fold of 'c' is at 5.
    if (ignoreCase)
        for (size_t k = 0; k < total; ++k)
            chars[total + k] = caseFold(chars[k]);
    // Members change only after the last step that can raise, so a failed copy leaves the earlier
    // set whole.
    m_chars = std::move(chars);
    m_starts = std::move(starts);
    m_count = count;
    m_minLength = minLength;
    m_ignoreCase = ignoreCase;
}
