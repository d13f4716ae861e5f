// CPattern: the object behind a pattern handle. It holds the compiled
// automaton, the results of its latest run, and the run cache that its runs
// build and reuse (made at the first run, released with the handle).
// Tested in tests/match.
#ifndef REGEXP_MATCH_PATTERN_H
#define REGEXP_MATCH_PATTERN_H

#include "automaton/automaton.h"
#include "match/match_request.h"
#include "match/match_result.h"
#include "match/run_cache.h"
#include "regexp.h"
#include "util/memory.h"

class CPattern {
public:
    // Declared in the order that lets each go before what it points into:
    // the run cache's program refers to the automaton's node strings.
    CAutomaton m_automaton;
    CMatchResult m_result;
    Owned<CRunCache> m_runCache;

    // An empty automaton with the current options word; may raise
    // REE_NOMEMORY.
    CPattern() = default;
    CPattern(const CPattern &) = delete;
    CPattern &operator=(const CPattern &) = delete;

    // Runs the pattern: REE_MATCH or REE_NOMATCH, replacing the results of
    // the previous run. The start anchor holds at position 0 of the text
    // only, the end anchor at its end only.
    tagREE_RETCODE Match(const MatchRequest &request);

    // Writes the spans of the latest successful run (REX_GetSpans): REE_OK,
    // or REE_NOMATCH without one.
    tagREE_RETCODE Spans(REX_SPAN *spans, int count) const;
};

#endif
