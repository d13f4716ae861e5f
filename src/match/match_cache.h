// What a run changes as it goes, kept from run to run so that a run in the
// steady state asks the host for no block: each engine's cache, the states
// of the forward and the reverse DFA of each comparison mode (and of the
// reverse scan from an inner literal), and the slots
// of a run's positions. One per match data: threads that run one handle at
// once each bring their own. A cache serves whichever program it runs; a
// DFA's states are dropped when it meets another DFA. Tested in tests/match
// and tests/threads.
#ifndef REGEXP_MATCH_MATCH_CACHE_H
#define REGEXP_MATCH_MATCH_CACHE_H

#include <cstdint>

#include "engines/backtracker.h"
#include "engines/breadth_first.h"
#include "engines/dfa_cache.h"
#include "util/grow_array.h"

struct CMatchCache {
    CBacktrackCache backtrack;
    CBreadthFirstCache breadthFirst;
    CDfaCache forward[2];  // by comparison mode: exact, Ignore Case
    CDfaCache reverse[2];
    CDfaCache inner;  // the reverse DFA from the exact record's inner literal
    GrowArray<uint32_t> slots;  // 2 * (groups + 1)
};

#endif
