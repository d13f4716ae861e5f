// Creating nodes for the compiler: each node is counted against the node
// cap, built in a guarded block and appended to the automaton's table at
// once, so the table owns everything built before any error. A string meant
// for a node is released here if the node cannot be made.
#ifndef REGEXP_COMPILE_NODE_BUILDER_H
#define REGEXP_COMPILE_NODE_BUILDER_H

#include <utility>

#include "automaton/automaton.h"
#include "compile/compile_state.h"
#include "util/memory.h"
#include "util/wstr.h"

// Raise REE_NOMEMORY when extra more nodes would pass the node cap, or
// extra more string characters the string budget.
void ReserveNodes(const CAutomaton &automaton, uint64_t extra);
void ReserveStringUnits(CCompState &state, uint64_t extra);

// Builds a T and appends it; linked: the current exit leads to it.
template <typename T, typename... Args>
T *AppendNode(CAutomaton &automaton, bool linked, Args &&...args) {
    ReserveNodes(automaton, 1);
    T *node = New<T>(std::forward<Args>(args)...);
    if (linked)
        automaton.m_nodes.AppendLinked(node);
    else
        automaton.m_nodes.Append(node);
    return node;
}

// Builds a string node that takes over str, appends it and makes it the
// fragment (entry and exit). str goes back if the node cannot be made.
template <typename T>
T *AppendStringAtom(CCompState &state, CAutomaton &automaton, char16_t *str) {
    MemBlock<char16_t> string(str);  // until the node holds it
    ReserveNodes(automaton, 1);
    ReserveStringUnits(state, WStrLen(str));
    T *node = New<T>(str);
    string.Take();
    automaton.m_nodes.Append(node);
    automaton.m_nodes.SetEntry(node);
    automaton.m_nodes.SetExit(node);
    return node;
}

#endif
