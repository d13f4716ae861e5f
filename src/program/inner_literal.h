// A literal inside the pattern (a run, or one rare character) through which
// every match passes once, with the part before it, for searches whose
// first characters are common ('\w+\s+import', '[a-zA-Z]+ing', '\w+@\w+'):
// the search finds the literal, a reverse scan of the part before it from
// there finds the least start s, and the forward search runs from s. That
// is exact only where no match can begin before s with the literal further
// on, which holds when the part before the literal (A) is one repeated atom
// (so that a prefix of an A-string is one too), or when no A-string holds a
// character that may end an A-string right before the literal's first
// character. Only for exact comparison; programs of at most kMostInsts
// instructions, without anchors before the literal. Tested through every
// engine (tests/differential, tests/match).
#ifndef REGEXP_PROGRAM_INNER_LITERAL_H
#define REGEXP_PROGRAM_INNER_LITERAL_H

#include <cstdint>

#include "prefilter/literal_searcher.h"
#include "program/program.h"

class CInnerLiteral {
public:
    static constexpr uint32_t kMostInsts = 256;

    // Looks for the longest such literal; false when none qualifies. May
    // raise REE_NOMEMORY.
    bool Plan(const CProgram &program);

    // The literal's instruction, the least characters before it, and its searcher.
    uint32_t Inst() const { return m_inst; }
    uint32_t MinBefore() const { return m_minBefore; }
    const CLiteralSearcher &Searcher() const { return m_searcher; }

private:
    uint32_t m_inst = 0;
    uint32_t m_minBefore = 0;
    char16_t m_char = 0;  // a literal of one character
    CLiteralSearcher m_searcher;
};

#endif
