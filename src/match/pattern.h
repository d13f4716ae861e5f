// CPattern: the object behind a pattern handle. It holds the compiled
// automaton, which keeps the results of the latest run (automaton.h), and
// the run cache that the runs build and reuse (run_cache.h), made at the
// first run and released with the handle.
#ifndef REGEXP_MATCH_PATTERN_H
#define REGEXP_MATCH_PATTERN_H

#include "automaton/automaton.h"
#include "match/run_cache.h"
#include "regexp.h"

// Where the whole match of a successful run lies, as offsets into the text;
// known is false where the answer came without one (the DFA's yes for a
// pattern without groups).
struct MatchSpan {
    size_t begin;
    size_t end;
    bool known;
};

// One run: the text (length code units; NUL is an ordinary character), the
// first position at which a match may begin, and the run's options: Ignore
// Case, and whether the search goes on past line feeds (every start is
// tried, not only those up to the first line feed at or after from).
struct MatchRequest {
    const char16_t *text;
    size_t length;
    size_t from;
    bool ignoreCase;
    bool pastLineFeeds;
};

class CPattern {
public:
    CAutomaton m_automaton;
    MatchSpan m_whole = {};
    CRunCache *m_pRunCache = nullptr;
    // The latest run's text length and Ignore Case, for finding its whole
    // match again.
    size_t m_textLength = 0;
    bool m_lastIgnoreCase = false;

    // An empty automaton with the current options word; may raise
    // REE_NOMEMORY.
    CPattern() = default;
    ~CPattern();
    CPattern(const CPattern &) = delete;
    CPattern &operator=(const CPattern &) = delete;

    // Runs the pattern (match/driver.cpp): REE_MATCH or REE_NOMATCH,
    // replacing the results of the previous run. The start anchor holds at
    // position 0 of the text only, the end anchor at its end only.
    tagREE_RETCODE Match(const MatchRequest &request);
    // The run of RE_Match: a NUL-terminated text, from its start, with the
    // options word's Ignore Case.
    tagREE_RETCODE Match(const char16_t *text);

    // Writes the spans of the latest successful run (REX_GetSpans): REE_OK,
    // or REE_NOMATCH without one. Where the run's answer came without the
    // whole match's span, the engines find it again over the text's copy;
    // may raise REE_NOMEMORY, which leaves the results as they are.
    tagREE_RETCODE Spans(REX_SPAN *spans, int count);
};

#endif
