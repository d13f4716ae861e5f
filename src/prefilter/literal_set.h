// The literals of a searcher that verifies its candidates: copies of them in
// priority order, in one block, and under Ignore Case the fold of each of
// their characters behind them. OccursAt is the exact test of one literal
// at one position. Tested through the searchers (tests/prefilter).
#ifndef REGEXP_PREFILTER_LITERAL_SET_H
#define REGEXP_PREFILTER_LITERAL_SET_H

#include <cstddef>
#include <cstdint>

#include "prefilter/literal_searcher.h"
#include "util/case_fold.h"
#include "util/memory.h"

class CLiteralSet {
public:
    // Copies the literals; may raise REE_NOMEMORY, and then keeps nothing new.
    void Copy(const LiteralRef *literals, uint32_t count, bool ignoreCase);

    uint32_t Count() const { return m_count; }
    uint32_t Length(uint32_t i) const { return m_starts[i + 1] - m_starts[i]; }
    const char16_t *Chars(uint32_t i) const { return m_chars.Get() + m_starts[i]; }
    uint32_t MinLength() const { return m_minLength; }
    bool IgnoreCase() const { return m_ignoreCase; }
    // Every character of every literal, one after another.
    const char16_t *AllChars() const { return m_chars.Get(); }
    size_t TotalLength() const { return m_starts[m_count]; }

    // Whether literal i occurs at text[p] and ends at end or before.
    bool OccursAt(uint32_t i, const char16_t *text, size_t p, size_t end) const {
        const uint32_t length = Length(i);
        if (length > end - p)
            return false;
        const char16_t *chars = Chars(i);
        // Most candidates fail at the first or second character: a loop
        // ends sooner than a call of memcmp.
        if (!m_ignoreCase) {
            for (uint32_t k = 0; k < length; ++k)
                if (chars[k] != text[p + k])
                    return false;
            return true;
        }
        const char16_t *folds = chars + TotalLength();
        for (uint32_t k = 0; k < length; ++k) {
            const char16_t c = text[p + k];
            if (c != chars[k] && (chars[k] == 0 || caseFold(c) != folds[k]))
                return false;
        }
        return true;
    }

private:
    MemBlock<char16_t> m_chars;  // the literals, then under Ignore Case their folds
    MemBlock<uint32_t> m_starts; // where literal i begins; m_starts[m_count] is the total length
    uint32_t m_count = 0;
    uint32_t m_minLength = 0;
    bool m_ignoreCase = false;
};

#endif
