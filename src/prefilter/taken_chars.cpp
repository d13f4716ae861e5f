// The text characters a literal's character takes; see taken_chars.h.
#include "prefilter/taken_chars.h"

#include <algorithm>

#include "util/case_fold.h"

namespace {

void Add(TakenChars &taken, char16_t c) {
    // The first character fills both places and the second overwrites first[1]; later ones only
    // raise count and mark their low bytes.
    if (taken.count == 0)
        taken.first[1] = c;
    if (taken.count < 2)
        taken.first[taken.count] = c;
    ++taken.count;
    // For c = 0x0141 the low byte is 65, which sets bit 1 of word 2.
    taken.lowBytes[(c & 0xFF) / 32] |= 1u << (c & 31);
}

TakenChars Single(char16_t c) {
    TakenChars taken = {};
    Add(taken, c);
    return taken;
}

}  // namespace

void CTakenChars::Gather(const char16_t *chars, size_t count, bool ignoreCase) {
    m_ignoreCase = ignoreCase;
    m_folds.Clear();
    m_taken.Clear();
    if (!ignoreCase)
        return;
    GrowArray<char16_t> folds;
    for (size_t i = 0; i < count; ++i)
        if (chars[i] != 0)
            folds.Push(caseFold(chars[i]));
    std::sort(folds.Data(), folds.Data() + folds.Size());
    // One bit per fold spares characters with unwanted folds the binary search below.
    uint32_t wanted[65536 / 32] = {};
    for (size_t i = 0; i < folds.Size(); ++i) {
        if (i > 0 && folds[i] == folds[i - 1])
            continue;
        m_folds.Push(folds[i]);
        m_taken.Push(TakenChars{});
        wanted[folds[i] / 32] |= 1u << (folds[i] % 32);
    }
    const char16_t *sorted = m_folds.Data();
    // The counter is wider than char16_t, which would wrap at 0xFFFF and never end the loop.
    // Ascending order is what makes first hold the lowest codes.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t fold = caseFold(char16_t(c));
        if ((wanted[fold / 32] >> (fold % 32)) & 1)
            Add(m_taken[size_t(std::lower_bound(sorted, sorted + m_folds.Size(), fold) - sorted)], char16_t(c));
    }
}

TakenChars CTakenChars::Of(char16_t x) const {
    // Gather leaves the tables empty in exact mode and skips NUL, so neither case may reach the
    // search.
    if (!m_ignoreCase || x == 0)
        return Single(x);
    const char16_t fold = caseFold(x);
    const char16_t *sorted = m_folds.Data();
    const size_t at = size_t(std::lower_bound(sorted, sorted + m_folds.Size(), fold) - sorted);
    RE_CHECK(at < m_folds.Size() && sorted[at] == fold);
    return m_taken[at];
}
