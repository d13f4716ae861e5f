// CAutomaton: a compiled pattern, held by the handle's CPattern. It owns its
// node table; the compiler fills it, and nothing changes it after the final
// minimum-length pass. Tested in tests/automaton and tests/compile.
#ifndef REGEXP_AUTOMATON_AUTOMATON_H
#define REGEXP_AUTOMATON_AUTOMATON_H

#include <cstddef>
#include <cstdint>

#include "automaton/node_table.h"
#include "regexp.h"

class CAutomaton {
public:
    uint32_t m_options;  // the options word at creation
    CNodeTable m_nodes;
    int32_t m_startMinLen = 0;
    int32_t m_ct_parens = 0;
    // The search prefix's fork, when the pattern is unanchored.
    CForkNode *m_pSearchFork = nullptr;

    // Empty automaton with the current options word; may raise REE_NOMEMORY.
    CAutomaton();
    CAutomaton(const CAutomaton &) = delete;
    CAutomaton &operator=(const CAutomaton &) = delete;

    // Writes the flags line and every node through the dump callback.
    void Dump(Dumper dumper) const;
};

#endif
