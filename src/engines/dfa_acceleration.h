// Accelerated states of the lazy DFAs (see CDfaCache): how a state's stops
// are learned, and the passes over the stretches between them. A scan that
// has stayed in one state for kLearnStopsAfter characters learns the
// state's stops once; from an accelerated state it passes at once to the
// next stop that ends the pass, since every character before it leads back
// to the state, and takes from the stretch only the match that its tags
// imply: those of every character (a tagged stretch, as in the reverse scan
// of '[^,]*;') or of a few stops. A state whose passes keep stopping soon
// goes back to the plain scan. Tested through the DFAs
// (tests/differential: iteration).
#ifndef REGEXP_ENGINES_DFA_ACCELERATION_H
#define REGEXP_ENGINES_DFA_ACCELERATION_H

#include <cstddef>

#include "engines/dfa_cache.h"
#include "engines/dfa_program.h"

constexpr size_t kLearnStopsAfter = 32;

// The stops of the state at row if its stretch is the transition stretch:
// false where they are more than the list holds or a class that is no range
// stops the pass.
struct LearnedStops {
    CDfaCache::StopRange stops[CDfaCache::kMaxStops];
    int8_t count = 0, ending = 0;
};
bool StopsForStretch(const CDfaProgram &program, const int32_t *values, int32_t row, int32_t stretch,
                     LearnedStops *learned);

// Learns the stops of the state at row; step(cls) computes the transition
// over a class whose entry is unknown. Only where the states it may add fit
// without clearing the cache (which would take row away); else the state
// is not accelerated. Of the two stretches, untagged and tagged, the one
// that ends the pass at fewer ranges.
template <typename Step>
void LearnStops(const CDfaProgram &program, CDfaCache &cache, int32_t row, Step step) {
    int32_t values[CDfaProgram::kMaxClasses];
    const bool room = cache.HasRoomFor(program.Classes());
    for (uint32_t cls = 0; cls < program.Classes() && room; ++cls) {
        values[cls] = CDfaCache::Entry(cache.Table(), row, cls);
        if (values[cls] == CDfaCache::kUnknown)
            values[cls] = step(cls);
    }
    LearnedStops untagged, tagged;
    const bool byUntagged = room && StopsForStretch(program, values, row, row, &untagged);
    const bool byTagged = room && StopsForStretch(program, values, row, row | CDfaCache::kMatchTag, &tagged);
    if (byTagged && (!byUntagged || tagged.ending < untagged.ending))
        cache.SetStops(row, tagged.stops, tagged.count, tagged.ending, true);
    else if (byUntagged)
        cache.SetStops(row, untagged.stops, untagged.count, untagged.ending, false);
    else
        cache.SetStops(row, untagged.stops, CDfaCache::kNotAccelerated, 0, false);
}

// Whether the state at row, which a scan has stayed in, is accelerated;
// learns its stops the first time it is asked.
template <typename Step>
bool IsAccelerated(const CDfaProgram &program, CDfaCache &cache, int32_t row, Step step) {
    if (cache.StopCount(row) == CDfaCache::kStopsUnknown)
        LearnStops(program, cache, row, step);
    return cache.StopCount(row) >= 0;
}

// From p in the accelerated state at row, forward: the next stop in
// [p, end) that ends the pass, or end; lastEnd goes past the last
// character before it that tags a match.
size_t PassForward(CDfaCache &cache, int32_t row, const char16_t *text, size_t p, size_t end,
                   size_t &lastEnd);

// From p in the accelerated state at row, backward: the position after the
// previous stop in [from, p) that ends the pass, or from; leastStart goes
// to the first character after it that tags a match.
size_t PassBackward(CDfaCache &cache, int32_t row, const char16_t *text, size_t from, size_t p,
                    size_t &leastStart);

#endif
