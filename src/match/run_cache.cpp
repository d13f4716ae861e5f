// Building a handle's run cache; see run_cache.h.
#include "match/run_cache.h"

#include "match/matcher.h"
#include "util/case_fold.h"
#include "util/memory.h"

namespace {
thread_local Engine forcedEngine = Engine::AUTOMATIC;
thread_local Engine lastEngine = Engine::AUTOMATIC;
}  // namespace

Engine &ForcedEngineOfThread() {
    return forcedEngine;
}

Engine &LastEngineOfThread() {
    return lastEngine;
}

CRunCache::~CRunCache() {
    Delete(dfa);
    Delete(foldedDfa);
    CMatcher::ReleaseKept(*this);
}

void CRunCache::UpdateFolded() {
    if (foldedGeneration == caseFold.Generation())
        return;
    foldedGeneration = 0;
    CExistenceDfa *stale = foldedDfa;
    foldedDfa = nullptr;
    foldedDfaTried = false;
    Delete(stale);
    folded.Build(program);
    foldedFinderRanges.Clear();
    foldedFinder.Plan(program, &folded, foldedFinderRanges);
    screensFoldedRequired = false;
    if (requiredChar != kNoRequiredChar) {
        CCaseFold::Preimage required = caseFold.PreimageOf(char16_t(requiredChar));
        screensFoldedRequired = required.count <= 2;
        foldedRequiredCount = required.count;
        foldedRequired[0] = required.chars[0];
        foldedRequired[1] = required.chars[1];
    }
    foldedGeneration = caseFold.Generation();
}

CRunCache *CRunCache::Create(const CAutomaton &automaton) {
    Owned<CRunCache> cache(New<CRunCache>());
    cache->program.Lower(automaton);
    cache->finder.Plan(cache->program, nullptr, cache->finderRanges);
    cache->requiredChar = FindRequiredChar(cache->program);
    cache->slots.Extend(2 * (size_t(automaton.m_ct_parens) + 1));
    return cache.Take();
}
