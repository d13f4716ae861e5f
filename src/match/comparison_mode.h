// What the runs of one comparison mode read, in one record: exact
// comparison, or Ignore Case through the session's remembered fold. A run
// picks its record once (CMatchProgram::For) and hands it down. Immutable
// once built. Tested through every engine under both modes (tests/match,
// tests/differential).
#ifndef REGEXP_MATCH_COMPARISON_MODE_H
#define REGEXP_MATCH_COMPARISON_MODE_H

#include <cstddef>
#include <cstdint>

#include "engines/dfa_program.h"
#include "prefilter/literal_searcher.h"
#include "program/char_set.h"
#include "program/folded_program.h"
#include "program/inner_literal.h"
#include "program/prefix_literals.h"
#include "program/program.h"
#include "program/start_finder.h"
#include "util/grow_array.h"
#include "util/memory.h"

// Every part is made by Build, at one moment: the exact record with the
// match program, an Ignore Case record at the first run under Ignore Case of
// each fold generation (a new RE_Init may bring another foldcase). The DFAs'
// states grow afterwards in the match caches, as runs meet them.
class CComparisonMode {
public:
    CComparisonMode() = default;
    CComparisonMode(const CComparisonMode &) = delete;
    CComparisonMode &operator=(const CComparisonMode &) = delete;

    // Builds the record for program and its prefix literals (or null), which
    // must outlive it; may raise REE_NOMEMORY, and the record is then built
    // again at the next run.
    void Build(const CProgram &program, const CPrefixLiterals *prefixes, bool ignoreCase);
    // Whether the record was built from the session's current fold (the
    // exact record: whether it was built at all).
    bool IsCurrent() const;

    // The folded sets and literals under Ignore Case; null for exact runs.
    const CFoldedProgram *Folded() const { return m_ignoreCase ? &m_folded : nullptr; }
    const CStartFinder &Finder() const { return m_finder; }
    // What the DFAs read, or null where the classes would be too many.
    const CDfaProgram *Dfa() const { return m_hasDfa ? &m_dfa : nullptr; }
    // The literal inside the pattern that the DFAs' search begins from, or
    // null: exact comparison only, where the finder seeks no rare
    // characters.
    const CInnerLiteral *Inner() const { return m_hasInner ? &m_inner : nullptr; }
    // False when [text, text + length) lacks every character that the
    // program's required character takes in this mode (or, exactly, its
    // required literal run), so that no run can match.
    bool MayHoldMatch(const char16_t *text, size_t length) const;
    // The characters that screen texts (tests): none, the required
    // character, or under Ignore Case the two characters that fold like it.
    uint32_t RequiredCount() const { return m_requiredCount; }
    char16_t Required(uint32_t i) const { return m_required[i]; }

    // The record that this one replaced, of an earlier fold (its owner
    // keeps the chain).
    CComparisonMode *Replaced() const { return m_replaced; }
    void SetReplaced(CComparisonMode *record) { m_replaced = record; }

private:
    bool m_ignoreCase = false;
    uint32_t m_generation = 0;  // of the fold built from; 0: not built
    CFoldedProgram m_folded;
    CStartFinder m_finder;
    GrowArray<CharRange> m_finderRanges;  // the finder's set's ranges above 255
    // A text that holds none of these cannot match; a screen only while
    // there are one or two (both cases of a letter).
    char16_t m_required[2] = {0, 0};
    uint32_t m_requiredCount = 0;
    bool m_screens = false;  // whether MayHoldMatch scans for them
    // Or, for exact runs, for the required literal run instead.
    CLiteralSearcher m_screenLiteral;
    bool m_screensByLiteral = false;
    CDfaProgram m_dfa;
    bool m_hasDfa = false;
    CInnerLiteral m_inner;
    bool m_hasInner = false;
    CComparisonMode *m_replaced = nullptr;
};

#endif
