// The search plan: the screen, then the engines that answer a run. The
// forward DFA finds where the match ends, the reverse DFA where it begins,
// and the backtracker (or the breadth-first matcher) its groups on that
// window only; where a DFA cannot answer, the backtracker and the
// breadth-first matcher search the text themselves. Tested in tests/match
// (shortcuts, engine choice) and tests/differential.
#ifndef REGEXP_MATCH_SEARCH_H
#define REGEXP_MATCH_SEARCH_H

#include "automaton/automaton.h"
#include "match/match_cache.h"
#include "match/match_program.h"
#include "match/match_request.h"
#include "match/match_result.h"

// The longest text a run takes: its offsets fit 32 bits, and the copies of
// it (RE_Match's, and REX_Match's window, which grows by doubling) fit a
// guarded block.
constexpr size_t kMaxTextLength = (size_t(UINT32_MAX) - 8) / sizeof(char16_t) / 2 - 1;

// Runs request over program with cache; true when a match was found and
// stored in result. Names the engine that answered in result. Only cache
// and result change. May raise REE_NOMEMORY.
bool Search(const CAutomaton &automaton, const CMatchProgram &program, CMatchCache &cache,
            const MatchRequest &request, CMatchResult &result);

#endif
