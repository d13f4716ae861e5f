// Keeping and dropping a run's results; see match_result.h.
#include "match/match_result.h"

void CMatchResult::Release() {
    m_matched = 0;
    m_pCaptures.Reset();
    m_pText.Reset();
}

void CMatchResult::KeepText(const char16_t *text, size_t length) {
    m_pText.Reset(MemStrDup(text, length));
}

void CMatchResult::StoreSlots(const uint32_t *slots, int32_t groups) {
    m_ct_parens = groups;
    m_pCaptures.Reset(static_cast<CapturePair *>(MemAlloc(sizeof(CapturePair) * size_t(groups))));
    const char16_t *text = m_pText.Get();
    auto at = [text](uint32_t offset) { return offset == kUnset ? nullptr : text + offset; };
    for (int32_t i = 0; i < groups; ++i)
        m_pCaptures[size_t(i)] = {at(slots[2 * i + 2]), at(slots[2 * i + 3])};
}
