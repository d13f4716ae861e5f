// A run's results and the cache it works with: the object behind
// REX_MATCHDATA, and the one each handle holds for RE_Match and REX_Match.
// Tested in tests/match and tests/threads.
#ifndef REGEXP_MATCH_MATCH_DATA_H
#define REGEXP_MATCH_MATCH_DATA_H

#include "match/match_cache.h"
#include "match/match_result.h"

struct CMatchData {
    CMatchResult result;
    CMatchCache cache;
};

#endif
