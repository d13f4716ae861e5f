// A handle's runs and the spans of its latest match; see pattern.h.
#include "match/pattern.h"

#include "match/search.h"

tagREE_RETCODE CPattern::Match(const MatchRequest &request) {
    // The previous results go first, so that a failed run leaves none.
    m_result.Release();
    if (!m_runCache)
        m_runCache.Reset(New<CRunCache>(m_automaton));
    m_result.m_answeredBy = Engine::AUTOMATIC;
    if (request.from > request.length || !Search(m_automaton, *m_runCache, request, m_result))
        return REE_NOMATCH;
    m_result.m_matched = 1;
    return REE_MATCH;
}

tagREE_RETCODE CPattern::Spans(REX_SPAN *spans, int count) const {
    if (!m_result.m_matched)
        return REE_NOMATCH;
    for (int i = 0; i < count; ++i)
        spans[i] = i <= m_automaton.m_ct_parens ? m_result.Span(i) : REX_SPAN{REX_UNSET, REX_UNSET};
    return REE_OK;
}
