// The compiler's budgets for nodes and node strings; see node_builder.h.
#include "compile/node_builder.h"

#include "compile/limits.h"
#include "util/diagnostics.h"

void ReserveNodes(const CAutomaton &automaton, uint64_t extra) {
    if (automaton.m_nodes.GetCount() + extra > kMaxNodes)
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
}

void ReserveStringUnits(CCompState &state, uint64_t extra) {
    if (extra > kMaxStringUnits - state.m_stringUnits)
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    state.m_stringUnits += extra;
}
