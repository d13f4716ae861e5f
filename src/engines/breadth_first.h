// The breadth-first matcher: runs the node graph over text positions, and
// depth-first in priority order within a position, keeping every live way
// of matching in one list (state.h). It answers where the backtracker's
// budget ends, with the same match. Entry point RunBreadthFirst; the node
// rules that advance its states are in node_rules.cpp. Tested through every
// engine (tests/match, tests/differential).
#ifndef REGEXP_ENGINES_BREADTH_FIRST_H
#define REGEXP_ENGINES_BREADTH_FIRST_H

#include <cstddef>
#include <cstdint>

#include "automaton/automaton.h"
#include "engines/search_input.h"
#include "engines/state.h"
#include "program/program.h"
#include "util/memory.h"

// What the breadth-first runs keep between runs: the block of the two mark
// arrays and the stack's slots (sized for the largest automaton run so far),
// the visits counted so far, and the spare state blocks (with the pairs of
// the groups of the latest automaton). A run in the steady state asks the
// host for no block of its own.
class CBreadthFirstCache {
public:
    CBreadthFirstCache() = default;
    ~CBreadthFirstCache();
    CBreadthFirstCache(const CBreadthFirstCache &) = delete;
    CBreadthFirstCache &operator=(const CBreadthFirstCache &) = delete;

private:
    friend class CMatcher;
    // Makes room for an automaton of that many nodes and groups.
    void Prepare(uint32_t nodes, int32_t groups);
    void ReleaseSpares();

    MemBlock<uint64_t> m_block;
    uint32_t m_nodes = 0;  // the block's mark arrays hold nodes + 1 marks each
    int32_t m_groups = -1;
    uint64_t m_visits = 0;
    CState *m_spareStates = nullptr;  // chained through m_nextState
};

// Runs the automaton over input from input.from on; true when it accepted,
// with the winner's positions in slots (2 * (groups + 1) offsets).
bool RunBreadthFirst(const CAutomaton &automaton, const CProgram &program, const SearchInput &input,
                     CBreadthFirstCache &cache, uint32_t *slots);

// One run over one text. It holds the state stack, the live-state list
// (priority order), a free list of destroyed states whose blocks are reused,
// and two per-node mark arrays that keep the run linear:
//  - arrival marks: a node advances at most one state per position (the
//    first popped, which stands highest in the list; later arrivals have the
//    same future and could never win);
//  - position marks: when the run moves on, at most one state per node
//    survives at the new position (the first in list order).
// A mark holds the visit (position) at which it was set; visits count on
// across the runs of one handle, so the marks never need clearing. The
// destructor hands the states and the block back to the cache and releases
// nothing, so unwinding never calls the host.
class CMatcher {
public:
    const char16_t *m_pos = nullptr;   // every state on the stack stands here
    const char16_t *m_text = nullptr;
    CStateStack *m_curStates = nullptr;  // m_stack while a run is set up
    CState *m_stateList = nullptr;
    CState *m_curState = nullptr;      // the state the asked node works on
    size_t m_len = 0;
    bool m_atTextEnd = true;           // '$' holds at m_len

    // Sets up the run of automaton over input: the initial state on the
    // start node at input.from, alone on the stack.
    CMatcher(const CAutomaton &automaton, const CProgram &program, const SearchInput &input,
             CBreadthFirstCache &cache);
    ~CMatcher();
    CMatcher(const CMatcher &) = delete;
    CMatcher &operator=(const CMatcher &) = delete;

    // Characters from m_pos to the end of the text.
    ptrdiff_t Rest() const { return static_cast<ptrdiff_t>(m_len) - (m_pos - m_text); }
    // Marks node as advanced at this position; false if it already was.
    bool FirstArrival(const CNode *node) {
        uint64_t &mark = m_arrivalMarks[node->m_index];
        if (mark == m_visit)
            return false;
        mark = m_visit;
        return true;
    }
    // Moves to the nearest position of a live state, merging duplicates and
    // pushing that position's states in list order. False when none is left.
    bool NextPosition();

    // Node rules.
    void Push(CState *state) { m_curStates->Push(state); }
    // A copy of source, standing directly behind it in the list.
    CState *CopyBehind(CState &source) {
        CState *copy = m_freeStates;
        if (copy)
            m_freeStates = copy->m_nextState;
        else
            copy = NewState();
        copy->InitCopyBehind(source);
        return copy;
    }
    // Destroys m_curState.
    void Refuse() { Destroy(m_curState); }
    // Whether the consuming node takes the characters at m_pos, compared as
    // its instruction in the program does: exactly, or under Ignore Case
    // through the folded sets and literals (a set test in constant time
    // however long the member string).
    bool Takes(const CNode &node) const;

    // Unlinks the state; its block waits on the free list.
    void Destroy(CState *state) {
        state->Unlink();
        state->m_nextState = m_freeStates;
        m_freeStates = state;
    }
    // accepted reached acceptance behind a live state: every state behind it
    // in the list, all those on the stack included, can never stand ahead of
    // it, and goes.
    void CutBehind(CState *accepted);

private:
    // A state block with its pair array, fresh from the allocator.
    CState *NewState();

    const CProgram &m_program;
    const CFoldedProgram *const m_folded;  // null: exact comparisons
    CBreadthFirstCache &m_cache;
    const int32_t m_ct_parens;
    CStateStack m_stack = {};
    CState *m_freeStates = nullptr;       // chained through m_nextState
    uint64_t *m_arrivalMarks = nullptr;   // per node index: visit of last arrival
    uint64_t *m_positionMarks = nullptr;  // per node index (0: no node): visit of last survivor
    uint64_t m_visit = 0;
};

#endif
