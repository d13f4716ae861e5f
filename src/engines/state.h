// Match states and the stack of states still to be advanced at the current
// position. Every state of a run sits in the matcher's live-state list
// exactly once, in priority order: a copy made at a fork stands directly
// behind its source and nothing else reorders the list. m_prev names the
// link that points to the state (the list head or the previous state's
// m_nextState), so a state unlinks itself in constant time. The stack refers
// to states of the list and owns none.
#ifndef REGEXP_ENGINES_STATE_H
#define REGEXP_ENGINES_STATE_H

#include <cstdint>
#include <cstring>

#include "automaton/nodes.h"
#include "engines/search_input.h"
#include "util/diagnostics.h"

class CState {
public:
    CState *m_nextState;
    CNode *m_node;          // advances the state next; null: accepted
    const char16_t *m_pos;  // next character to examine; null once kept as accepted
    int32_t m_ct_parens;
    // m_ct_parens pairs, null halves: not recorded; then the whole match's:
    // where the state's attempt began, and where it reached acceptance.
    CapturePair *m_parens;
    CState **m_prev;

    // Becomes the only state of the empty list behind head, on node at
    // pos, with every pair cleared.
    void InitFirst(CState **head, CNode *node, const char16_t *pos);
    // Takes source's node, position and pairs and stands directly behind it.
    void InitCopyBehind(CState &source) {
        m_node = source.m_node;
        m_pos = source.m_pos;
        std::memcpy(m_parens, source.m_parens, sizeof(CapturePair) * (size_t(m_ct_parens) + 1));
        m_prev = &source.m_nextState;
        m_nextState = source.m_nextState;
        source.m_nextState = this;
        if (m_nextState)
            m_nextState->m_prev = &m_nextState;
    }
    // Takes the state out of the list.
    void Unlink() {
        if (m_nextState)
            m_nextState->m_prev = m_prev;
        RE_CHECK(m_prev);
        *m_prev = m_nextState;
    }

    void SetNode(CNode *node) { m_node = node; }
    void Advance(int32_t count) { m_pos += count; }
    // Records a group's begin and/or end; a null half stays as it was.
    void SetParen(int32_t paren_id, const char16_t *begin, const char16_t *end) {
        RE_CHECK(paren_id < m_ct_parens);
        if (begin)
            m_parens[paren_id].begin = begin;
        if (end)
            m_parens[paren_id].end = end;
    }
    CapturePair &Whole() { return m_parens[m_ct_parens]; }
    const CapturePair &Whole() const { return m_parens[m_ct_parens]; }
    const char16_t *GetParenBegin(int32_t i) const {
        RE_CHECK(i < m_ct_parens);
        return m_parens[i].begin;
    }
    const char16_t *GetParenEnd(int32_t i) const {
        RE_CHECK(i < m_ct_parens);
        return m_parens[i].end;
    }
};

// Fixed-capacity stack; m_size is the capacity plus one.
class CStateStack {
public:
    uint32_t m_size;
    int32_t m_next;
    CState **m_ppStates;

    void Push(CState *state) {
        RE_CHECK((unsigned)(m_next + 1) < m_size);
        m_ppStates[m_next++] = state;
    }
    CState *Pop() {
        RE_CHECK(m_next > 0);
        return m_ppStates[--m_next];
    }
    bool IsEmpty() const { return m_next == 0; }
};

#endif
