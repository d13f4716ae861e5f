// Building a handle's run cache; see run_cache.h.
#include "match/run_cache.h"

CRunCache::CRunCache(const CAutomaton &automaton) {
    m_program.Lower(automaton);
    m_hasPrefixes = m_program.SearchFork() && m_prefixes.Extract(m_program);
    const int64_t longest = LongestMatch(m_program);
    // With both at 3, every match has length 3; when they differ, kUnboundedMatch stays.
    if (longest == m_program[m_program.Entry()].minLen)
        m_fixedLength = longest;
    // Follows the prefix step, since Prefixes() is null until m_hasPrefixes is set.
    m_exact.Build(m_program, Prefixes(), false);
    slots.Extend(2 * (size_t(automaton.m_ct_parens) + 1));
}

CComparisonMode &CRunCache::For(bool ignoreCase) {
    if (!ignoreCase)
        return m_exact;
    // Rebuilt in place, so a reference returned earlier changes with it.
    if (!m_ignoreCase.IsCurrent())
        m_ignoreCase.Build(m_program, Prefixes(), true);
    return m_ignoreCase;
}
