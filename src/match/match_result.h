// The results of a handle's latest run, which RE_Replace and REX_GetSpans
// read: whether it matched, the spans of the whole match and of its groups,
// and the text they point into. A failed or unsuccessful run leaves none.
// Tested in tests/match.
#ifndef REGEXP_MATCH_MATCH_RESULT_H
#define REGEXP_MATCH_MATCH_RESULT_H

#include <cstddef>
#include <cstdint>

#include "match/match_request.h"
#include "regexp.h"
#include "util/grow_array.h"
#include "util/memory.h"

class CMatchResult {
public:
    int32_t m_matched = 0;  // 1 only after a run succeeded and every span was stored
    int32_t m_ct_parens = 0;
    Engine m_answeredBy = Engine::AUTOMATIC;  // tests

    // Stores a successful run of text (length code units) from its slots:
    // 2 * (groups + 1) offsets, the whole match's first, kUnset for a half
    // not set. RE_Match's run (keepsText) keeps a fresh copy of the whole
    // text and a fresh span array; REX_Match's keeps, in buffers that the
    // handle reuses, the spans and a copy of the whole match's window,
    // inside which every group lies. May raise REE_NOMEMORY.
    void Store(const char16_t *text, size_t length, const uint32_t *slots, int32_t groups, bool keepsText);
    // Drops the results: m_matched 0, the fresh blocks released.
    void Release();
    // Makes room in the kept buffers for the spans of pairs pairs.
    void MakeRoom(size_t pairs) { m_keptSpans.MakeRoom(pairs); }

    // The spans: the whole match, then each group (REX_UNSET both ends for
    // a group that took no part), as offsets into the matched text.
    const REX_SPAN &Span(int32_t i) const { return m_spans[i]; }
    // Writes the first count spans, unset past the groups (REX_GetSpans):
    // REE_OK, or REE_NOMATCH without a successful run.
    tagREE_RETCODE WriteSpans(REX_SPAN *spans, int count) const;
    // The matched text's characters from offset on, inside the kept copy.
    const char16_t *TextAt(size_t offset) const { return m_text + (offset - m_textBase); }

    // Expands a template against the groups (replacement.cpp): a count pass
    // with a null buffer, then the fill.
    size_t ExpandTemplate(const char16_t *s, char16_t *buffer) const;
    char16_t *BuildReplacement(const char16_t *s) const;

private:
    const REX_SPAN *m_spans = nullptr;
    const char16_t *m_text = nullptr;
    size_t m_textBase = 0;  // the offset of m_text[0] in the matched text
    MemBlock<char16_t> m_textCopy;
    MemBlock<REX_SPAN> m_freshSpans;
    GrowArray<char16_t> m_window;
    GrowArray<REX_SPAN> m_keptSpans;
};

#endif
