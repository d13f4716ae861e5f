// Quantifiers; see repetition.h. The mandatory copies are chained, an
// unbounded repetition loops through a fork over its last copy, and each
// optional copy of a bounded one gets a fork and a join of its own. A lazy
// mark swaps the branches of every fork it creates. Copies reread the same
// text with the same group counter, so they carry the same group numbers.
#include "compile/repetition.h"

#include "compile/limits.h"
#include "compile/node_builder.h"
#include "util/diagnostics.h"

uint32_t ReadQuantifier(CCompState &state) {
    int32_t minimum = 1;
    int32_t maximum = 1;
    if (state.LookAheadIs(SC_QUESTION)) {
        state.Read();
        minimum = 0;
    } else if (state.LookAheadIs(SC_STAR)) {
        state.Read();
        minimum = 0;
        maximum = kUnbounded;
    } else if (state.LookAheadIs(SC_PLUS)) {
        state.Read();
        maximum = kUnbounded;
    } else if (state.LookAheadIs(SC_BOUNDOPEN)) {
        state.Read();
        minimum = state.ReadNumber();
        maximum = minimum;
        if (state.LookAhead() == u',') {
            state.Read();
            maximum = state.LookAheadIs(SC_BOUNDCLOSE) ? kUnbounded : state.ReadNumber();
        }
        if (!CCompState::Plays(state.Read(), SC_BOUNDCLOSE))
            RaiseError(REE_NOBRACE, "Missing '}'");
        if (maximum == 0 || maximum < minimum || maximum > kMaxBound)
            RaiseError(REE_BADLIMIT, "invalid upper limit");
    }
    return static_cast<uint32_t>(maximum) << 16 | static_cast<uint32_t>(minimum);
}

namespace {

// Copies of the atom a repetition makes besides the first.
uint64_t ExtraCopies(uint32_t minimum, uint32_t maximum) {
    if (maximum == kUnbounded)
        return minimum > 1 ? minimum - 1 : 0;
    return maximum - 1;
}

// Nodes the copies, forks and joins of a repetition add to its first copy:
// a fork and a join for the loop, or for each optional copy.
uint64_t ExtraNodes(uint32_t atomNodes, uint32_t minimum, uint32_t maximum) {
    uint64_t forksAndJoins = maximum == kUnbounded ? 2 : 2 * uint64_t(maximum - minimum);
    return ExtraCopies(minimum, maximum) * atomNodes + forksAndJoins;
}

// The fork in front of a way that may be taken (body) or passed by (out);
// greedy offers body first (on m_pNext), lazy offers out first.
CForkNode *AppendChoice(CAutomaton &automaton, CNode *body, CNode *out, bool lazy, ForkType type) {
    if (lazy)
        return AppendNode<CForkNode>(automaton, false, out, body, type);
    return AppendNode<CForkNode>(automaton, false, body, out, type);
}

}  // namespace

void CRepetition::Begin(const CCompState &state, const CAutomaton &automaton) {
    m_atomStart = state.Save();
    m_firstAtomSlot = automaton.m_nodes.GetCount();
    m_unitsBefore = state.m_stringUnits;
    m_stage = Stage::First;
}

bool CRepetition::CopyParsed(CCompState &state, CAutomaton &automaton) {
    CNodeTable &nodes = automaton.m_nodes;
    switch (m_stage) {
    case Stage::First:
        return Quantified(state, automaton);
    case Stage::Mandatory:
        m_last->m_pNext = nodes.GetEntry();
        m_last = nodes.GetExit();
        --m_left;
        return NextMandatory(state, automaton);
    default: {  // Stage::Optional
        CNode *copy = nodes.GetEntry();
        CJoinNode *join = AppendNode<CJoinNode>(automaton, true);
        m_last->m_pNext = AppendChoice(automaton, copy, join, m_lazy, LOOP_NONE);
        m_last = join;
        --m_left;
        return NextOptional(state, automaton);
    }
    }
}

bool CRepetition::Quantified(CCompState &state, CAutomaton &automaton) {
    CNodeTable &nodes = automaton.m_nodes;
    uint32_t bounds = ReadQuantifier(state);
    m_minimum = bounds & 0xFFFF;
    m_maximum = bounds >> 16;
    if (m_minimum == 1 && m_maximum == 1)
        return false;
    m_lazy = state.LookAheadIs(SC_QUESTION);
    if (m_lazy)
        state.Read();
    m_behind = state.Save();
    m_first = nodes.GetEntry();
    m_last = nodes.GetExit();

    nodes.ResetMinLengths(m_firstAtomSlot);
    if (m_first->MinTargetLength(0) == 0)
        RaiseError(REE_EMPTYATOM, "?, *, + or {} follows an empty atom");
    // Fail at once, before any copy, when the copies would pass a limit.
    ReserveNodes(automaton, ExtraNodes(nodes.GetCount() - m_firstAtomSlot, m_minimum, m_maximum));
    uint64_t atomUnits = state.m_stringUnits - m_unitsBefore;
    if (atomUnits > 0 && ExtraCopies(m_minimum, m_maximum) > (kMaxStringUnits - state.m_stringUnits) / atomUnits)
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);

    m_stage = Stage::Mandatory;
    m_left = m_minimum > 1 ? m_minimum - 1 : 0;
    return NextMandatory(state, automaton);
}

bool CRepetition::NextMandatory(CCompState &state, CAutomaton &automaton) {
    if (m_left > 0) {
        state.Restore(m_atomStart);
        return true;
    }
    CNodeTable &nodes = automaton.m_nodes;
    if (m_maximum == static_cast<uint32_t>(kUnbounded)) {
        // The loop runs over the last copy, whose fragment is in the registers.
        CJoinNode *join = AppendNode<CJoinNode>(automaton, false);
        CForkNode *loop = AppendChoice(automaton, nodes.GetEntry(), join, m_lazy, m_lazy ? LOOP_ALT : LOOP_NEXT);
        if (m_minimum == 0)
            m_first = loop;
        m_last->m_pNext = loop;
        m_last = join;
        return Finish(state, automaton);
    }
    if (m_maximum == m_minimum)
        return Finish(state, automaton);
    m_stage = Stage::Optional;
    m_left = m_maximum - m_minimum;
    if (m_minimum == 0) {
        // The first copy is also the first optional one.
        CJoinNode *join = AppendNode<CJoinNode>(automaton, true);
        m_first = AppendChoice(automaton, m_first, join, m_lazy, LOOP_NONE);
        m_last = join;
        --m_left;
    }
    return NextOptional(state, automaton);
}

bool CRepetition::NextOptional(CCompState &state, CAutomaton &automaton) {
    if (m_left > 0) {
        state.Restore(m_atomStart);
        return true;
    }
    return Finish(state, automaton);
}

bool CRepetition::Finish(CCompState &state, CAutomaton &automaton) {
    state.Restore(m_behind);
    automaton.m_nodes.SetExit(m_last);
    automaton.m_nodes.SetEntry(m_first);
    return false;
}
