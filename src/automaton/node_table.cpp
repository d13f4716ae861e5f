// CNodeTable: growth by doubling, numbering, destruction; see node_table.h.
// Tested in tests/automaton (automaton_test.cpp).
#include "automaton/node_table.h"

#include <cstring>

#include "util/diagnostics.h"

CNodeTable::CNodeTable()
    : m_ppNodes(static_cast<CNode **>(MemAlloc(kFirstCapacity * sizeof(CNode *)))), m_capacity(kFirstCapacity) {}

CNodeTable::~CNodeTable() {
    uint32_t count = m_count;
    m_count = 0;
    m_capacity = 0;
    for (uint32_t i = 0; i < count; ++i)
        Delete(m_ppNodes[i]);
}

void CNodeTable::Append(CNode *node) {
    Owned<CNode> appended(node);  // until a slot holds it
    if (m_count >= m_capacity) {
        // The node cap of the compiler keeps the doubled size far below 2^32.
        uint32_t capacity = m_capacity * 2;
        auto *grown = static_cast<CNode **>(MemAlloc(capacity * sizeof(CNode *)));
        std::memcpy(grown, m_ppNodes.Get(), m_count * sizeof(CNode *));
        m_ppNodes.Reset(grown);
        m_capacity = capacity;
    }
    m_ppNodes[m_count++] = appended.Take();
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
