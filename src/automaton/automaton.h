// CAutomaton: a compiled pattern, held by the handle's CPattern
// (match/pattern.h). It owns its node table, the copy of the latest matched text (m_pText) and
// the capture pairs (m_pCaptures), which point into that copy. m_matched is
// 1 only after a run succeeded and every pair was stored.
#ifndef REGEXP_AUTOMATON_AUTOMATON_H
#define REGEXP_AUTOMATON_AUTOMATON_H

#include <cstddef>
#include <cstdint>

#include "automaton/node_table.h"
#include "regexp.h"


// Where a group matched: [begin, end) in m_pText; both null when the group
// took no part in the match.
struct CapturePair {
    const char16_t *begin;
    const char16_t *end;
};

class CAutomaton {
public:
    int32_t m_matched = 0;
    uint32_t m_options;  // the options word at creation
    CNodeTable m_nodes;
    int32_t m_startMinLen = 0;
    int32_t m_ct_parens = 0;
    char16_t *m_pText = nullptr;
    CapturePair *m_pCaptures = nullptr;
    // The search prefix's fork, when the pattern is unanchored.
    CForkNode *m_pSearchFork = nullptr;

    // Empty automaton with the current options word; may raise REE_NOMEMORY.
    CAutomaton();
    ~CAutomaton();
    CAutomaton(const CAutomaton &) = delete;
    CAutomaton &operator=(const CAutomaton &) = delete;

    // Drops the latest results: m_matched 0, no text copy, no pairs.
    void ReleaseResults();
    void StoreCapture(int32_t paren_id, const char16_t *begin, const char16_t *end);

    // Writes the flags line and every node through the dump callback.
    void Dump(Dumper dumper) const;

    // Expands a template against the latest successful run
    // (match/replacement.cpp): count pass with a null buffer, then fill.
    size_t ExpandTemplate(const char16_t *s, char16_t *buffer) const;
    char16_t *BuildReplacement(const char16_t *s) const;
};

#endif
