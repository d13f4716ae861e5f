// CNodeTable: growth by a fixed step, numbering, destruction; see
// node_table.h. Tested in tests/automaton (automaton_test.cpp).
#include "automaton/node_table.h"

#include "util/diagnostics.h"
#include "util/memory.h"

CNodeTable::CNodeTable() {
    m_ppNodes = static_cast<CNode **>(MemAlloc(m_growBy * sizeof(CNode *)));
    m_capacity = m_growBy;
}

CNodeTable::~CNodeTable() noexcept(false) {
    CNode **nodes = m_ppNodes;
    uint32_t count = m_count;
    m_ppNodes = nullptr;
    m_count = 0;
    m_capacity = 0;
    for (uint32_t i = 0; i < count; ++i)
        Delete(nodes[i]);
    MemFree(nodes);
}

void CNodeTable::Append(CNode *node) {
    if (m_count >= m_capacity) {
        CNode **grown;
        try {
            grown = static_cast<CNode **>(MemAlloc((m_capacity + m_growBy) * sizeof(CNode *)));
        } catch (...) {
            Delete(node);  // it belongs to no table yet
            throw;
        }
        for (uint32_t i = 0; i < m_count; ++i)
            grown[i] = m_ppNodes[i];
        MemFree(m_ppNodes);
        m_ppNodes = grown;
        m_capacity += m_growBy;
    }
    m_ppNodes[m_count++] = node;
    node->m_index = static_cast<int32_t>(m_count);
}

void CNodeTable::AppendLinked(CNode *node) {
    Append(node);
    CNode *exit = m_pExit;
    RE_CHECK(exit);
    exit->m_pNext = node;
}

void CNodeTable::ResetMinLengths(uint32_t first) {
    for (uint32_t i = first; i < m_count; ++i)
        m_ppNodes[i]->m_minLenKnown = 0;
}
