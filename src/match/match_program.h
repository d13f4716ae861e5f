// What every run of a handle reads and none changes: the flat program,
// lowered at the handle's first run, with its analyses (prefix literals, the
// length of every match where all have one) and the record of each
// comparison mode. Built race-free (the handle publishes it once) and read
// without a lock, so that any number of threads may run one handle, each
// with its own match cache. Tested in tests/match and tests/threads.
#ifndef REGEXP_MATCH_MATCH_PROGRAM_H
#define REGEXP_MATCH_MATCH_PROGRAM_H

#include <atomic>
#include <cstdint>

#include "automaton/automaton.h"
#include "match/comparison_mode.h"
#include "program/longest_match.h"
#include "program/prefix_literals.h"
#include "program/program.h"

class CMatchProgram {
public:
    // Lowers the finished automaton and builds the exact record; may raise
    // REE_NOMEMORY.
    explicit CMatchProgram(const CAutomaton &automaton);
    ~CMatchProgram();
    CMatchProgram(const CMatchProgram &) = delete;
    CMatchProgram &operator=(const CMatchProgram &) = delete;

    const CProgram &Program() const { return m_program; }
    // The literals with which every match begins, or null.
    const CPrefixLiterals *Prefixes() const { return m_hasPrefixes ? &m_prefixes : nullptr; }
    // The length of every match where all have one, else kUnboundedMatch.
    int64_t FixedLength() const { return m_fixedLength; }
    // The record of a run's comparison mode. The Ignore Case record is made
    // for the session's fold when it has none yet, threads racing to make
    // it keep the first published; records of earlier folds are kept until
    // the program goes, since a run may still read one. May raise
    // REE_NOMEMORY.
    const CComparisonMode &For(bool ignoreCase) const;

private:
    CProgram m_program;
    CPrefixLiterals m_prefixes;
    bool m_hasPrefixes = false;
    int64_t m_fixedLength = kUnboundedMatch;
    CComparisonMode m_exact;
    // The newest Ignore Case record, each holding the one it replaced.
    mutable std::atomic<CComparisonMode *> m_ignoreCase{nullptr};
};

#endif
