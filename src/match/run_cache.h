// What the runs of one handle build and keep between runs: the flat
// program, lowered at the handle's first run, with its prefix literals; the
// record of each comparison mode; each engine's cache; the slots of a run's
// positions. Everything is
// grown to the largest run so far and reused, so that a run in the steady
// state asks the host for no block. Tested in tests/match.
#ifndef REGEXP_MATCH_RUN_CACHE_H
#define REGEXP_MATCH_RUN_CACHE_H

#include <cstdint>

#include "automaton/automaton.h"
#include "engines/backtracker.h"
#include "engines/breadth_first.h"
#include "match/comparison_mode.h"
#include "program/longest_match.h"
#include "program/prefix_literals.h"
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
    // The literals with which every match begins, or null.
    const CPrefixLiterals *Prefixes() const { return m_hasPrefixes ? &m_prefixes : nullptr; }
    // The length of every match where all have one, else kUnboundedMatch.
    int64_t FixedLength() const { return m_fixedLength; }
    // The record of a run's comparison mode. The Ignore Case record is first
    // brought up to the session's fold; may raise REE_NOMEMORY.
    CComparisonMode &For(bool ignoreCase);

    CBacktrackCache backtrack;
    CBreadthFirstCache breadthFirst;
    GrowArray<uint32_t> slots;  // 2 * (groups + 1)

private:
    CProgram m_program;
    CPrefixLiterals m_prefixes;
    bool m_hasPrefixes = false;
    int64_t m_fixedLength = kUnboundedMatch;
    CComparisonMode m_exact;
    CComparisonMode m_ignoreCase;
};

#endif
