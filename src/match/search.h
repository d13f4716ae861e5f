// The search plan: the screens, then the engine that answers a run (the
// existence DFA, the bounded backtracker, the breadth-first matcher), each
// with the record of the run's comparison mode and its own cache. Tested in
// tests/match (shortcuts, engine choice) and tests/differential.
#ifndef REGEXP_MATCH_SEARCH_H
#define REGEXP_MATCH_SEARCH_H

#include "automaton/automaton.h"
#include "match/match_request.h"
#include "match/match_result.h"
#include "match/run_cache.h"

// Runs request; true when a match was found, its text kept and its pairs
// stored in result (with the whole match's span where the engine that
// answered knows it). Names the engine that answered in result.
bool Search(const CAutomaton &automaton, CRunCache &cache, const MatchRequest &request, CMatchResult &result);

// The whole match of a run that the DFA answered (a pattern without groups,
// from position 0, up to the first line feed): the engines find it again in
// the copy of the text, without the screens. May raise REE_NOMEMORY.
MatchSpan LocateWhole(const CAutomaton &automaton, CRunCache &cache, const CMatchResult &result);

#endif
