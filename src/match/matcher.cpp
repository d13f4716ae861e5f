// CMatcher: run set-up and tear-down, state blocks, and the move from one
// position to the next; see matcher.h.
#include "match/matcher.h"

#include <cstring>

#include "match/run_cache.h"
#include "util/memory.h"
#include "util/wstr.h"

void CMatcher::Start(const CAutomaton &automaton, CRunCache &cache, const char16_t *text, size_t length,
                     size_t start, bool ignoreCase) {
    m_ignoreCase = ignoreCase;
    m_text = text;
    m_pos = text + start;
    m_len = length;
    m_ct_parens = automaton.m_ct_parens;
    uint32_t nodes = automaton.m_nodes.GetCount();

    // Two arrays of nodes + 1 marks (index 0 stands for "no node"), then the
    // stack's slots. A position starts with at most one state per node (and
    // one without), each node advances once per position and a fork nets one
    // more state: 2 * nodes + 1 slots bound the stack.
    size_t marks = size_t(nodes) + 1;
    size_t slots = 2 * size_t(nodes) + 1;
    if (!cache.runBlock) {
        size_t markBytes = 2 * marks * sizeof(uint64_t);
        cache.runBlock = MemAlloc(markBytes + slots * sizeof(CState *));
        std::memset(cache.runBlock, 0, markBytes);
    }
    m_cache = &cache;
    m_freeStates = cache.spareStates;
    cache.spareStates = nullptr;
    m_visit = ++cache.runVisits;
    m_arrivalMarks = static_cast<uint64_t *>(cache.runBlock);
    m_positionMarks = m_arrivalMarks + marks;
    m_stack.m_size = static_cast<uint32_t>(slots + 1);
    m_stack.m_next = 0;
    m_stack.m_ppStates = reinterpret_cast<CState **>(m_positionMarks + marks);
    m_curStates = &m_stack;

    CState *first = m_freeStates;
    if (first)
        m_freeStates = first->m_nextState;
    else
        first = NewState();
    first->InitFirst(&m_stateList, automaton.m_nodes.GetStart(), m_pos);
    Push(first);
}

bool CMatcher::Takes(const CNode &node) const {
    const CProgram &program = m_cache->program;
    const Inst &inst = program[program.InstOfNode(node.m_index)];
    if (inst.op == Op::Lits)
        return m_ignoreCase ? m_cache->folded.LiteralAt(inst, m_pos)
                            : std::memcmp(m_pos, program.Literal(inst.alt), inst.arg * sizeof(char16_t)) == 0;
    return m_ignoreCase ? m_cache->folded.Takes(inst, *m_pos) : program.Takes(inst, *m_pos);
}

CState *CMatcher::NewState() {
    MemBlock<CState> state(static_cast<CState *>(MemAlloc(sizeof(CState))));
    state->m_parens = static_cast<CapturePair *>(MemAlloc(sizeof(CapturePair) * (size_t(m_ct_parens) + 1)));
    state->m_ct_parens = m_ct_parens;
    return state.Take();
}

void CMatcher::CutBehind(CState *accepted) {
    m_curStates->m_next = 0;
    while (CState *behind = accepted->m_nextState)
        Destroy(behind);
}

bool CMatcher::NextPosition() {
    RE_CHECK(m_curStates->IsEmpty());
    if (!m_stateList)
        return false;
    const char16_t *chosen = m_text + m_len;
    for (CState *state = m_stateList; state; state = state->m_nextState)
        if (state->m_pos && state->m_pos < chosen)
            chosen = state->m_pos;

    ++m_visit;
    CState *next;
    for (CState *state = m_stateList; state; state = next) {
        next = state->m_nextState;
        if (state->m_pos != chosen)
            continue;
        uint64_t &mark = m_positionMarks[state->m_node ? state->m_node->m_index : 0];
        if (mark == m_visit) {
            Destroy(state);
        } else {
            mark = m_visit;
            Push(state);
        }
    }
    // Pushed in list order; the first must come off the stack first.
    CState **bottom = m_curStates->m_ppStates;
    CState **top = bottom + m_curStates->m_next - 1;
    while (bottom < top) {
        CState *swap = *bottom;
        *bottom++ = *top;
        *top-- = swap;
    }
    m_pos = chosen;
    return !m_curStates->IsEmpty();
}

void CMatcher::Clear() {
    m_curStates = nullptr;
    m_arrivalMarks = nullptr;
    m_positionMarks = nullptr;
    CRunCache *cache = m_cache;
    if (!cache)
        return;
    m_cache = nullptr;
    cache->runVisits = m_visit;
    // The list's states join the free list, all of it kept for later runs.
    CState *spare = m_freeStates;
    if (CState *last = m_stateList) {
        while (last->m_nextState)
            last = last->m_nextState;
        last->m_nextState = spare;
        spare = m_stateList;
    }
    m_stateList = nullptr;
    m_freeStates = nullptr;
    cache->spareStates = spare;
}

void CMatcher::ReleaseKept(CRunCache &cache) {
    void *block = cache.runBlock;
    CState *spare = cache.spareStates;
    cache.runBlock = nullptr;
    cache.spareStates = nullptr;
    MemFree(block);
    while (CState *state = spare) {
        spare = state->m_nextState;
        MemFree(state->m_parens);
        MemFree(state);
    }
}
