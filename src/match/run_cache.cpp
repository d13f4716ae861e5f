// Building a handle's run cache; see run_cache.h.
#include "match/run_cache.h"

#include "automaton/first_chars.h"
#include "util/memory.h"

Engine forcedEngine = Engine::AUTOMATIC;
Engine lastEngine = Engine::AUTOMATIC;

namespace {

// Where attempts may begin: the literal or character every match begins
// with, else the first-character filter's set, else every position.
void ChooseStarts(CRunCache &cache, const CAutomaton &automaton) {
    const CProgram &program = cache.program;
    if (!program.SearchFork())
        return;
    const Inst &entry = program[program.Entry()];
    if (entry.op == Op::Lits) {
        size_t length = entry.arg < CStartFinder::kMaxLiteral ? entry.arg : CStartFinder::kMaxLiteral;
        cache.finder.FindLiteral(program.Literal(entry.alt), length);
        return;
    }
    if (entry.op == Op::Char) {
        cache.finder.FindFirstChar(static_cast<char16_t>(entry.arg));
        return;
    }
    if (!automaton.m_pFirstChars)
        return;
    if (automaton.m_firstChar) {
        cache.finder.FindFirstChar(automaton.m_firstChar);
        return;
    }
    CCharSetBuilder builder;
    builder.Clear();
    CFirstChars::ForEachChar(automaton.m_pFirstChars, [&builder](char16_t c) {
        builder.Add(c);
        return true;
    });
    CharSet set = builder.Emit(cache.finderRanges);
    cache.finder.FindFirstChars(set, cache.finderRanges.Data());
}

}  // namespace

CRunCache *CRunCache::Create(const CAutomaton &automaton) {
    CRunCache *cache = New<CRunCache>();
    try {
        cache->program.Lower(automaton);
        ChooseStarts(*cache, automaton);
        cache->slots.Extend(2 * (size_t(automaton.m_ct_parens) + 1));
    } catch (...) {
        Delete(cache);
        throw;
    }
    return cache;
}
