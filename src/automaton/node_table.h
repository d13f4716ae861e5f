// CNodeTable: owns every node of one automaton, in the order appended.
// Invariant: m_ppNodes[i]->m_index == i + 1 for every stored node. The
// array starts at 12 slots and doubles when full, so appending n nodes
// copies fewer than 2n pointers. m_pEntry/m_pExit are the compiler's working
// registers: the fragment it built last.
#ifndef REGEXP_AUTOMATON_NODE_TABLE_H
#define REGEXP_AUTOMATON_NODE_TABLE_H

#include <cstdint>

#include "automaton/nodes.h"
#include "util/memory.h"

class CNodeTable {
public:
    static constexpr uint32_t kFirstCapacity = 12;

    MemBlock<CNode *> m_ppNodes;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    CNode *m_pStart = nullptr;
    CNode *m_pEntry = nullptr;
    CNode *m_pExit = nullptr;

    // Allocates the first 12 slots; may raise REE_NOMEMORY.
    CNodeTable();
    // Destroys every stored node, reachable or not; the array goes after.
    ~CNodeTable();
    CNodeTable(const CNodeTable &) = delete;
    CNodeTable &operator=(const CNodeTable &) = delete;

    // Stores node at the end and numbers it. When the array cannot grow the
    // node is destroyed before the raise goes on: the caller must not touch
    // it afterwards.
    void Append(CNode *node);
    // Append, then link the current exit to node (the exit stays put).
    void AppendLinked(CNode *node);

    void SetStart(CNode *node) { m_pStart = node; }
    CNode *GetStart() const { return m_pStart; }
    void SetEntry(CNode *node) { m_pEntry = node; }
    CNode *GetEntry() const { return m_pEntry; }
    void SetExit(CNode *node) { m_pExit = node; }
    CNode *GetExit() const { return m_pExit; }
    uint32_t GetCount() const { return m_count; }

    // Clears m_minLenKnown of the nodes from slot first on; values stay.
    void ResetMinLengths(uint32_t first = 0);
    // Dumps every node in table order.
    void Dump(Dumper dumper) const;
};

#endif
