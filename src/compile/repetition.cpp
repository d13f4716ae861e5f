// Quantifiers. The automaton has no counters: a repeated atom is parsed
// again for every copy, the mandatory copies are chained, an unbounded
// repetition loops through a fork over its last copy, and each optional copy
// of a bounded one gets a fork and a join of its own. A lazy mark swaps the
// branches of every fork it creates. Copies reread the same text with the
// same group counter, so they carry the same group numbers. Tested in
// tests/compile (golden dumps) and tests/hostile.
#include "compile/compile_state.h"
#include "compile/limits.h"
#include "compile/node_builder.h"
#include "compile/parser.h"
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

void ParseRepetition(CCompState &state, CAutomaton &automaton) {
    CNodeTable &nodes = automaton.m_nodes;
    CompilePosition atomStart = state.Save();
    uint32_t firstAtomSlot = nodes.GetCount();
    uint64_t unitsBefore = state.m_stringUnits;
    ParseAtom(state, automaton);
    uint32_t bounds = ReadQuantifier(state);
    uint32_t minimum = bounds & 0xFFFF;
    uint32_t maximum = bounds >> 16;
    if (minimum == 1 && maximum == 1)
        return;
    bool lazy = state.LookAheadIs(SC_QUESTION);
    if (lazy)
        state.Read();
    CompilePosition behind = state.Save();
    CNode *first = nodes.GetEntry();
    CNode *last = nodes.GetExit();

    nodes.ResetMinLengths(firstAtomSlot);
    if (first->MinTargetLength(0) == 0)
        RaiseError(REE_EMPTYATOM, "?, *, + or {} follows an empty atom");
    // Fail at once, before any copy, when the copies would pass a limit.
    ReserveNodes(automaton, ExtraNodes(nodes.GetCount() - firstAtomSlot, minimum, maximum));
    uint64_t atomUnits = state.m_stringUnits - unitsBefore;
    if (atomUnits > 0 && ExtraCopies(minimum, maximum) > (kMaxStringUnits - state.m_stringUnits) / atomUnits)
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);

    for (uint32_t copy = 1; copy < minimum; ++copy) {
        state.Restore(atomStart);
        ParseAtom(state, automaton);
        last->m_pNext = nodes.GetEntry();
        last = nodes.GetExit();
    }

    if (maximum == static_cast<uint32_t>(kUnbounded)) {
        CJoinNode *join = AppendNode<CJoinNode>(automaton, false);
        CForkNode *loop = AppendChoice(automaton, nodes.GetEntry(), join, lazy, lazy ? LOOP_ALT : LOOP_NEXT);
        if (minimum == 0)
            first = loop;
        last->m_pNext = loop;
        last = join;
    } else if (maximum > minimum) {
        uint32_t optional = maximum - minimum;
        if (minimum == 0) {
            // The first copy is also the first optional one.
            CJoinNode *join = AppendNode<CJoinNode>(automaton, true);
            first = AppendChoice(automaton, first, join, lazy, LOOP_NONE);
            last = join;
            --optional;
        }
        for (; optional > 0; --optional) {
            state.Restore(atomStart);
            ParseAtom(state, automaton);
            CNode *copy = nodes.GetEntry();
            CJoinNode *join = AppendNode<CJoinNode>(automaton, true);
            last->m_pNext = AppendChoice(automaton, copy, join, lazy, LOOP_NONE);
            last = join;
        }
    }

    state.Restore(behind);
    nodes.SetExit(last);
    nodes.SetEntry(first);
}
