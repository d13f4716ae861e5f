// The results of a handle's latest run, which RE_Replace and REX_GetSpans
// read: whether it matched, the copy of the text, the capture pairs (which
// point into the copy) and the whole match's span. A failed or unsuccessful
// run leaves none. Tested in tests/match.
#ifndef REGEXP_MATCH_MATCH_RESULT_H
#define REGEXP_MATCH_MATCH_RESULT_H

#include <cstddef>
#include <cstdint>

#include "engines/search_input.h"
#include "match/match_request.h"
#include "util/memory.h"

// Where the whole match of a successful run lies, as offsets into the text;
// known is false where the answer came without one (the DFA's yes for a
// pattern without groups).
struct MatchSpan {
    size_t begin;
    size_t end;
    bool known;
};

class CMatchResult {
public:
    int32_t m_matched = 0;  // 1 only after a run succeeded and every pair was stored
    MemBlock<char16_t> m_pText;
    MemBlock<CapturePair> m_pCaptures;  // one pair per group
    int32_t m_ct_parens = 0;
    MatchSpan m_whole = {};
    // The run's text length and Ignore Case, for finding its whole match
    // again; and the engine that answered (tests).
    size_t m_textLength = 0;
    bool m_ignoreCase = false;
    Engine m_answeredBy = Engine::AUTOMATIC;

    // Drops the results: m_matched 0, no text copy, no pairs.
    void Release();
    // Copies the text of the run; may raise REE_NOMEMORY.
    void KeepText(const char16_t *text, size_t length);
    // Makes the pairs of a successful run from its slots (offsets into the
    // text, 2 * (groups + 1) of them; null for a pattern without groups);
    // may raise REE_NOMEMORY.
    void StoreSlots(const uint32_t *slots, int32_t groups);

    // Expands a template against the pairs (replacement.cpp): a count pass
    // with a null buffer, then the fill.
    size_t ExpandTemplate(const char16_t *s, char16_t *buffer) const;
    char16_t *BuildReplacement(const char16_t *s) const;
};

#endif
