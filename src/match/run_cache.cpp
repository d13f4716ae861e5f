// Building a handle's run cache; see run_cache.h.
#include "match/run_cache.h"

#include "match/matcher.h"
#include "util/memory.h"

Engine forcedEngine = Engine::AUTOMATIC;
Engine lastEngine = Engine::AUTOMATIC;

CRunCache::~CRunCache() {
    Delete(dfa);
    CMatcher::ReleaseKept(*this);
}

CRunCache *CRunCache::Create(const CAutomaton &automaton) {
    Owned<CRunCache> cache(New<CRunCache>());
    cache->program.Lower(automaton);
    cache->finder.Plan(cache->program, cache->finderRanges);
    cache->requiredChar = FindRequiredChar(cache->program);
    cache->slots.Extend(2 * (size_t(automaton.m_ct_parens) + 1));
    return cache.Take();
}
