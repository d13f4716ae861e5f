// The breadth-first run: set-up and tear-down, state blocks, the move from
// one position to the next, and the run loop; see breadth_first.h.
#include "engines/breadth_first.h"

#include <cstring>

#include "util/memory.h"

CBreadthFirstCache::~CBreadthFirstCache() {
    ReleaseSpares();
}

void CBreadthFirstCache::ReleaseSpares() {
    while (CState *state = m_spareStates) {
        m_spareStates = state->m_nextState;
        MemFree(state->m_parens);
        MemFree(state);
    }
}

void CBreadthFirstCache::Prepare(uint32_t nodes, int32_t groups) {
    // Spare states carry the pairs of the groups they were made for.
    if (groups != m_groups) {
        ReleaseSpares();
        m_groups = groups;
    }
    if (m_block && nodes <= m_nodes)
        return;
    const size_t marks = size_t(nodes) + 1;
    const size_t slots = 2 * size_t(nodes) + 1;
    const size_t markWords = 2 * marks;
    const size_t slotWords = (slots * sizeof(CState *) + sizeof(uint64_t) - 1) / sizeof(uint64_t);
    m_block.Reset();
    m_block.Reset(static_cast<uint64_t *>(MemAlloc((markWords + slotWords) * sizeof(uint64_t))));
    std::memset(m_block.Get(), 0, markWords * sizeof(uint64_t));
    m_nodes = nodes;
}

CMatcher::CMatcher(const CAutomaton &automaton, const CProgram &program, const SearchInput &input,
                   CBreadthFirstCache &cache)
    : m_program(program), m_folded(input.folded), m_cache(cache), m_ct_parens(automaton.m_ct_parens) {
    m_text = input.text;
    m_pos = input.text + input.from;
    m_len = input.length;
    m_atTextEnd = input.atTextEnd;
    uint32_t nodes = automaton.m_nodes.GetCount();

    // Two arrays of nodes + 1 marks (index 0 stands for "no node"), then the
    // stack's slots. A position starts with at most one state per node (and
    // one without), each node advances once per position and a fork nets one
    // more state: 2 * nodes + 1 slots bound the stack.
    cache.Prepare(nodes, m_ct_parens);
    const size_t marks = size_t(cache.m_nodes) + 1;
    const size_t slots = 2 * size_t(nodes) + 1;
    m_visit = ++cache.m_visits;
    m_arrivalMarks = cache.m_block.Get();
    m_positionMarks = m_arrivalMarks + marks;
    m_stack.m_size = static_cast<uint32_t>(slots + 1);
    m_stack.m_next = 0;
    m_stack.m_ppStates = reinterpret_cast<CState **>(m_positionMarks + marks);
    m_curStates = &m_stack;

    // Nothing below raises once the spare states are taken: a fresh block is
    // made only when there are none.
    CState *first = cache.m_spareStates;
    if (first) {
        cache.m_spareStates = nullptr;
        m_freeStates = first->m_nextState;
    } else {
        first = NewState();
    }
    CNode *start = automaton.m_nodes.GetStart();
    if (input.anchored && automaton.m_pSearchFork)
        start = automaton.m_pSearchFork->m_pNext;
    first->InitFirst(&m_stateList, start, m_pos);
    Push(first);
}

CMatcher::~CMatcher() {
    m_cache.m_visits = m_visit;
    // The list's states join the free list, all of it kept for later runs.
    CState *spare = m_freeStates;
    if (CState *last = m_stateList) {
        while (last->m_nextState)
            last = last->m_nextState;
        last->m_nextState = spare;
        spare = m_stateList;
    }
    m_cache.m_spareStates = spare;
}

bool CMatcher::Takes(const CNode &node) const {
    const Inst &inst = m_program[m_program.InstOfNode(node.m_index)];
    if (inst.op == Op::Lits)
        return m_folded ? m_folded->LiteralAt(inst, m_pos)
                        : std::memcmp(m_pos, m_program.Literal(inst.alt), inst.arg * sizeof(char16_t)) == 0;
    return m_folded ? m_folded->Takes(inst, *m_pos) : m_program.Takes(inst, *m_pos);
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

namespace {

enum Outcome { NOT_ACCEPTED = 0, ACCEPTED_BEHIND = 1, FIRST_ACCEPTED = 2 };

// When the search prefix's state is the only live state, no attempt is
// under way: move it to the next position where a match can begin (or the
// line feed where the search ends).
void SkipToCandidate(CMatcher &matcher, const CAutomaton &automaton, const CStartFinder &finder, bool pastLineFeeds) {
    CState *state = matcher.m_stateList;
    if (state->m_nextState || state->m_node != automaton.m_pSearchFork)
        return;
    const char16_t *p =
        matcher.m_text + finder.Next(matcher.m_text, matcher.m_len, size_t(matcher.m_pos - matcher.m_text), !pastLineFeeds);
    state->m_pos = p;
    matcher.m_pos = p;
}

// The first state of the live-state list is the most preferred way of
// matching; the run ends as soon as it accepts, and a state that accepts
// behind it is kept (with everything behind it cut away) until the states
// ahead of it have failed or one of them accepts. pastLineFeeds: the
// search's step takes line feeds too.
Outcome Run(CMatcher &matcher, const CAutomaton &automaton, const CStartFinder &finder, bool pastLineFeeds) {
    Outcome outcome = NOT_ACCEPTED;
    const CNode *searchStep = automaton.m_pSearchFork ? automaton.m_pSearchFork->m_pAlt : nullptr;
    bool filtering = finder.Filters();
    const CForkNode *searchFork = filtering ? automaton.m_pSearchFork : nullptr;
    do {
        if (filtering)
            SkipToCandidate(matcher, automaton, finder, pastLineFeeds);
        ptrdiff_t rest = matcher.Rest();
        while (!matcher.m_curStates->IsEmpty()) {
            CState *state = matcher.m_curStates->Pop();
            matcher.m_curState = state;
            CNode *node = state->m_node;
            if (!node) {
                state->Whole().end = state->m_pos;
                if (state == matcher.m_stateList)
                    return FIRST_ACCEPTED;
                outcome = ACCEPTED_BEHIND;
                state->m_pos = nullptr;
                matcher.CutBehind(state);
            } else if (!matcher.FirstArrival(node) || node->m_minLen > rest) {
                matcher.Destroy(state);
            } else if (pastLineFeeds && node == searchStep) {
                state->Advance(1);
                state->SetNode(node->m_pNext);
            } else if (node == searchFork && !finder.MayBegin(*matcher.m_pos)) {
                // An attempt from here would die at its first character, and
                // the search state is the last of the list: only its step
                // over the character remains.
                state->SetNode(searchFork->m_pAlt);
                matcher.Push(state);
            } else {
                node->DoMatch(matcher);
                // The search's fork moved the state on to an attempt
                // beginning here (its copy goes on searching).
                if (node == automaton.m_pSearchFork)
                    state->Whole().begin = matcher.m_pos;
            }
        }
    } while (matcher.NextPosition());
    return outcome;
}

}  // namespace

bool RunBreadthFirst(const CAutomaton &automaton, const CProgram &program, const SearchInput &input,
                     CBreadthFirstCache &cache, uint32_t *slots) {
    CMatcher matcher(automaton, program, input, cache);
    if (Run(matcher, automaton, *input.finder, input.pastLineFeeds) == NOT_ACCEPTED)
        return false;
    const CState *winner = matcher.m_stateList;
    auto offset = [&input](const char16_t *at) { return at ? static_cast<uint32_t>(at - input.text) : kUnset; };
    slots[0] = offset(winner->Whole().begin);
    slots[1] = offset(winner->Whole().end);
    for (int32_t i = 0; i < automaton.m_ct_parens; ++i) {
        slots[2 * i + 2] = offset(winner->GetParenBegin(i));
        slots[2 * i + 3] = offset(winner->GetParenEnd(i));
    }
    return true;
}
