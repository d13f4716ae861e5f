// Linking match states into the live-state list; see state.h.
#include "engines/state.h"

void CState::InitFirst(CState **head, CNode *node, const char16_t *pos) {
    m_nextState = nullptr;
    m_node = node;
    m_pos = pos;
    m_prev = head;
    for (int32_t i = 0; i < m_ct_parens; ++i)
        m_parens[i] = {nullptr, nullptr};
    Whole() = {pos, nullptr};
    *head = this;
}
