// Keeping and dropping a run's results; see match_result.h.
#include "match/match_result.h"

#include "engines/search_input.h"
#include "util/wstr.h"

tagREE_RETCODE CMatchResult::WriteSpans(REX_SPAN *spans, int count) const {
    if (!m_matched)
        return REE_NOMATCH;
    // Index 0 is the whole match, hence <=: with 2 groups and count 5, entries 0 to 2 are copied
    // and 3 and 4 come out unset.
    for (int i = 0; i < count; ++i)
        spans[i] = i <= m_ct_parens ? m_spans[i] : REX_SPAN{REX_UNSET, REX_UNSET};
    return REE_OK;
}

// The window and the kept spans are left for the next run to reuse; only the pointers to them are
// dropped.
void CMatchResult::Release() {
    m_matched = 0;
    m_spans = nullptr;
    m_text = nullptr;
    m_freshSpans.Reset();
    m_textCopy.Reset();
}

void CMatchResult::Store(const char16_t *text, size_t length, const uint32_t *slots, int32_t groups, bool keepsText) {
    const size_t pairs = size_t(groups) + 1;
    REX_SPAN *spans;
    if (keepsText) {
        m_textCopy.Reset(MemStrDup(text, length));
        m_freshSpans.Reset(static_cast<REX_SPAN *>(MemAlloc(pairs * sizeof(REX_SPAN))));
        spans = m_freshSpans.Get();
        m_text = m_textCopy.Get();
        m_textBase = 0;
    } else {
        const size_t begin = slots[0], end = slots[1];
        m_window.Clear();
        m_window.MakeRoom(end - begin);
        m_keptSpans.Clear();
        spans = m_keptSpans.Extend(pairs);
        WStrCopy(m_window.Extend(end - begin), text + begin, end - begin);
        m_text = m_window.Data();
        // Match [5, 9) keeps 4 characters with base 5, so TextAt(7) reads m_text[2].
        m_textBase = begin;
    }
    for (size_t i = 0; i < pairs; ++i) {
        // The begin slot decides for both ends, so a group with only its end recorded comes out
        // wholly unset.
        const bool set = slots[2 * i] != kUnset;
        spans[i] = {set ? slots[2 * i] : REX_UNSET, set ? slots[2 * i + 1] : REX_UNSET};
    }
    m_spans = spans;
    m_ct_parens = groups;
}
