// The literals that every match contains: a list such that each match of a
// pattern holds one of them as a substring (under Ignore Case, a substring
// that folds like one of them), for a host that screens a text before it
// matches. One walk over the node graph gives each node the facts of the
// texts from it to acceptance; the list is the entry's. Tested in
// tests/match (the table, the call's contract) and tests/differential
// (against PCRE2 on generated patterns).
#ifndef REGEXP_PROGRAM_REQUIRED_LITERALS_H
#define REGEXP_PROGRAM_REQUIRED_LITERALS_H

#include <cstdint>

#include "automaton/automaton.h"
#include "util/grow_array.h"

class CRequiredLiterals {
public:
    // Most literals in a set, and characters kept of each: enough for a
    // search to tell few places, few enough to search for at once.
    static constexpr uint32_t kMostLiterals = 128;
    static constexpr uint32_t kMostLength = 32;
    // Most members of a set taken character by character (exact
    // comparison only: under Ignore Case a set is never a literal).
    static constexpr uint32_t kMostSetMembers = 8;
    // The walk's budget, in characters and literals written or compared: a
    // base and a share per node. A walk that passes it gives no list.
    static constexpr uint64_t kBaseSteps = uint64_t(1) << 18;
    static constexpr uint64_t kStepsPerNode = 256;
    // A list whose literals would begin at more than this share of a text's
    // positions (by the characters' frequency in ASCII-heavy text) helps
    // no search and is given as none.
    static constexpr double kMostPassRate = 1.0 / 64;

    CRequiredLiterals() = default;
    CRequiredLiterals(const CRequiredLiterals &) = delete;
    CRequiredLiterals &operator=(const CRequiredLiterals &) = delete;

    // Reads the list of the automaton's matches, each literal its first
    // kMostLength characters at most, none empty or holding NUL, none
    // holding another. False, and an empty list, when there is no useful
    // one: a match may be empty or lack every literal, or the list would be
    // too long, too common, or cost more than the budget. ignoreCase: the
    // literals are what the pattern writes, sets are never taken. May raise
    // REE_NOMEMORY.
    bool Find(const CAutomaton &automaton, bool ignoreCase);

    uint32_t Count() const { return static_cast<uint32_t>(m_starts.Size()); }
    const char16_t *Literal(uint32_t i) const { return m_chars.Data() + m_starts[i]; }
    uint32_t Length(uint32_t i) const { return m_lengths[i]; }

private:
    GrowArray<char16_t> m_chars;
    GrowArray<uint32_t> m_starts;
    GrowArray<uint32_t> m_lengths;
};

#endif
