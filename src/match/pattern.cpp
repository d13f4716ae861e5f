// A handle's runs and the spans of its latest match; see pattern.h.
#include "match/pattern.h"

#include "match/search.h"

tagREE_RETCODE CPattern::Match(const MatchRequest &request) {
    // The previous results go first, so that a failed run leaves none.
    m_result.Release();
    if (!m_runCache)
        m_runCache.Reset(New<CRunCache>(m_automaton));
    m_result.m_whole = {};
    m_result.m_textLength = request.length;
    m_result.m_ignoreCase = request.ignoreCase;
    m_result.m_answeredBy = Engine::AUTOMATIC;
    if (request.from > request.length)
        return REE_NOMATCH;
    if (!Search(m_automaton, *m_runCache, request, m_result)) {
        m_result.Release();
        return REE_NOMATCH;
    }
    // A host free that threw makes the call fail: no results from it.
    m_result.m_matched = HostFreeFailed() ? 0 : 1;
    return REE_MATCH;
}

tagREE_RETCODE CPattern::Spans(REX_SPAN *spans, int count) {
    if (!m_result.m_matched)
        return REE_NOMATCH;
    if (!m_result.m_whole.known)
        m_result.m_whole = LocateWhole(m_automaton, *m_runCache, m_result);
    const char16_t *text = m_result.m_pText.Get();
    for (int i = 0; i < count; ++i) {
        const CapturePair *pair = i > 0 && i <= m_automaton.m_ct_parens ? &m_result.m_pCaptures[size_t(i - 1)] : nullptr;
        if (i == 0)
            spans[0] = {m_result.m_whole.begin, m_result.m_whole.end};
        else if (pair && pair->begin)
            spans[i] = {size_t(pair->begin - text), size_t(pair->end - text)};
        else
            spans[i] = {REX_UNSET, REX_UNSET};
    }
    return REE_OK;
}
