// What the runs of one handle build and keep between runs: the flat
// program, lowered at the handle's first run; the record of each comparison
// mode; each engine's cache; the slots of a run's positions. Everything is
// grown to the largest run so far and reused, so that a run in the steady
// state asks the host for no block. Tested in tests/match.
#ifndef REGEXP_MATCH_RUN_CACHE_H
#define REGEXP_MATCH_RUN_CACHE_H

#include <cstdint>

#include "automaton/automaton.h"
#include "engines/backtracker.h"
#include "engines/breadth_first.h"
#include "match/comparison_mode.h"
#include "program/program.h"
#include "util/grow_array.h"

class CRunCache {
public:
    // Lowers the finished automaton and builds the exact record; may raise
    // REE_NOMEMORY.
    explicit CRunCache(const CAutomaton &automaton);
    CRunCache(const CRunCache &) = delete;
    CRunCache &operator=(const CRunCache &) = delete;

    const CProgram &Program() const { return m_program; }
    // The record of a run's comparison mode. The Ignore Case record is first
    // brought up to the session's fold; may raise REE_NOMEMORY.
    CComparisonMode &For(bool ignoreCase);

    CBacktrackCache backtrack;
    CBreadthFirstCache breadthFirst;
    GrowArray<uint32_t> slots;  // 2 * (groups + 1)

    // For a pattern with groups the DFA's yes is followed by a second pass
    // over the text, so it pays only for a text without a match or with a
    // late one (the engines then begin where the DFA saw no attempt under
    // way). The credit follows whether it paid over the handle's recent
    // runs, and the DFA is asked while the credit is not negative.
    bool AsksDfa() const { return m_program.Groups() == 0 || m_dfaCredit >= 0; }
    void LearnDfaUse(bool paid) {
        if (paid && m_dfaCredit < kDfaCreditLimit)
            ++m_dfaCredit;
        if (!paid && m_dfaCredit > -kDfaCreditLimit)
            --m_dfaCredit;
    }

private:
    static constexpr int8_t kDfaCreditLimit = 4;

    CProgram m_program;
    CComparisonMode m_exact;
    CComparisonMode m_ignoreCase;
    int8_t m_dfaCredit = 0;
};

#endif
