// Building a handle's match program; see match_program.h.
#include "match/match_program.h"

#include "util/memory.h"

// Lowers the automaton, derives what runs share and hands out the record for a mode. The exact
// record is built at once; For builds Ignore Case records on demand and publishes each by
// compare-and-swap as the head of a chain. Replaced records stay linked, so references handed out
// earlier remain valid until the destructor frees the chain.
CMatchProgram::CMatchProgram(const CAutomaton &automaton) {
    m_program.Lower(automaton);
    m_hasPrefixes = m_program.SearchFork() && m_prefixes.Extract(m_program);
    const int64_t longest = LongestMatch(m_program);
    if (longest == m_program[m_program.Entry()].minLen)
        m_fixedLength = longest;
    m_exact.Build(m_program, Prefixes(), false);
}

CMatchProgram::~CMatchProgram() {
    for (CComparisonMode *record = m_ignoreCase.load(std::memory_order_acquire); record;) {
        CComparisonMode *older = record->Replaced();
        Delete(record);
        record = older;
    }
}

const CComparisonMode &CMatchProgram::For(bool ignoreCase) const {
    if (!ignoreCase)
        return m_exact;
    CComparisonMode *current = m_ignoreCase.load(std::memory_order_acquire);
    if (current && current->IsCurrent())
        return *current;
    Owned<CComparisonMode> fresh(New<CComparisonMode>());
    fresh->Build(m_program, Prefixes(), true);
    fresh->SetReplaced(current);
    // A failed exchange loads the other thread's record into current, which is returned while
    // fresh is freed by its owner.
    if (m_ignoreCase.compare_exchange_strong(current, fresh.Get(), std::memory_order_acq_rel,
                                             std::memory_order_acquire))
        return *fresh.Take();
    // Another thread published its record for this fold first.
    fresh->SetReplaced(nullptr);
    return *current;
}
