// Quantifiers. The automaton has no counters: a repeated atom is parsed
// again for every copy. CRepetition is one item of a sequence in the making;
// the parser parses each copy of the atom (a group through its own levels,
// see parser.h) and hands it over with CopyParsed, which chains it in and
// says whether another copy is wanted. Tested in tests/compile (golden dumps,
// lexer_test for the quantifier reader) and tests/hostile.
#ifndef REGEXP_COMPILE_REPETITION_H
#define REGEXP_COMPILE_REPETITION_H

#include <cstdint>

#include "automaton/automaton.h"
#include "compile/compile_state.h"

// The bounds of the quantifier at the cursor: maximum in the upper 16 bits,
// minimum in the lower. No quantifier reads nothing and gives {1,1}.
uint32_t ReadQuantifier(CCompState &state);

// Trivially copyable, so that it lives in the parser's frame array.
class CRepetition {
public:
    // Starts the item at the cursor, where its atom begins.
    void Begin(const CCompState &state, const CAutomaton &automaton);

    // Takes the copy of the atom that was parsed last (in the table's entry
    // and exit registers, cursor behind it). True: another copy is wanted,
    // and the cursor is back at the atom. False: the item is complete, its
    // fragment in the registers and the cursor behind its quantifier.
    bool CopyParsed(CCompState &state, CAutomaton &automaton);

private:
    enum class Stage : uint8_t { First, Mandatory, Optional };

    // The quantifier of the first copy read: checks the atom and the limits,
    // then chains the copies (or finishes, as CopyParsed does).
    bool Quantified(CCompState &state, CAutomaton &automaton);
    // Asks for the next mandatory copy, or goes on to the optional ones.
    bool NextMandatory(CCompState &state, CAutomaton &automaton);
    // Asks for the next optional copy, or finishes.
    bool NextOptional(CCompState &state, CAutomaton &automaton);
    bool Finish(CCompState &state, CAutomaton &automaton);

    CompilePosition m_atomStart;
    CompilePosition m_behind;  // behind the quantifier and its lazy mark
    uint32_t m_firstAtomSlot;  // table slot of the first copy's first node
    uint64_t m_unitsBefore;    // string units made before the first copy
    uint32_t m_minimum;
    uint32_t m_maximum;
    uint32_t m_left;  // copies still wanted in the current stage
    Stage m_stage;
    bool m_lazy;
    CNode *m_first;  // the item's entry so far
    CNode *m_last;   // the item's exit so far
};

#endif
