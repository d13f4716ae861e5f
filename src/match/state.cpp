// Linking match states into the live-state list; see state.h.
#include "match/state.h"

#include <cstring>

// Whatever *head pointed to is overwritten, not linked behind this state.
void CState::InitFirst(CState **head, CNode *node, const char16_t *pos) {
    m_nextState = nullptr;
    m_node = node;
    m_pos = pos;
    m_prev = head;
    for (int32_t i = 0; i < m_ctParens; ++i)
        m_parens[i] = {nullptr, nullptr};
    *head = this;
}

void CState::InitCopyBehind(CState &source) {
    m_node = source.m_node;
    m_pos = source.m_pos;
    if (m_ctParens > 0)
        std::memcpy(m_parens, source.m_parens, sizeof(CapturePair) * m_ctParens);
    // m_prev holds the address of the pointer that leads here, be it the head or a neighbour's
    // m_nextState, so Unlink needs no case for the first state.
    m_prev = &source.m_nextState;
    m_nextState = source.m_nextState;
    source.m_nextState = this;
    if (m_nextState)
        m_nextState->m_prev = &m_nextState;
}

void CState::Unlink() {
    if (m_nextState)
        m_nextState->m_prev = m_prev;
    RE_CHECK(m_prev);
    *m_prev = m_nextState;
}
