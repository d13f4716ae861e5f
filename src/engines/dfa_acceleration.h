// Accelerated states of the lazy DFAs (see CDfaCache): how a state's stops
// are learned, and the scans for them. A scan that has stayed in one state
// for kLearnStopsAfter characters learns the state's stops once; from an
// accelerated state it jumps to the next stop, since every character before
// it leads back to the state with no tag. Tested through the DFAs
// (tests/differential: iteration, the DFA rows).
#ifndef REGEXP_ENGINES_DFA_ACCELERATION_H
#define REGEXP_ENGINES_DFA_ACCELERATION_H

#include <cstddef>

#include "engines/dfa_cache.h"
#include "engines/dfa_program.h"

constexpr size_t kLearnStopsAfter = 32;

// Learns the stops of the state at row; step(cls) computes the transition
// over a class whose entry is unknown. Only where the states it may add fit
// without clearing the cache (which would take row away); else the state is
// not accelerated.
template <typename Step>
void LearnStops(const CDfaProgram &program, CDfaCache &cache, int32_t row, Step step) {
    char16_t stops[CDfaCache::kMaxStops];
    int8_t count = cache.HasRoomFor(program.Classes()) ? 0 : CDfaCache::kNotAccelerated;
    for (uint32_t cls = 0; cls < program.Classes() && count >= 0; ++cls) {
        int32_t value = CDfaCache::Entry(cache.Table(), row, cls);
        if (value == CDfaCache::kUnknown)
            value = step(cls);
        char16_t c;
        if (value == row)
            continue;
        if (count < CDfaCache::kMaxStops && program.IsOneChar(cls, &c))
            stops[count++] = c;
        else
            count = CDfaCache::kNotAccelerated;
    }
    cache.SetStops(row, stops, count);
}

// The first position in [p, end) that holds one of the count stops, or end.
size_t NextStop(const char16_t *text, size_t p, size_t end, const char16_t *stops, int count);

// The position after the last one in [from, p) that holds one of the count
// stops, or from.
size_t AfterPreviousStop(const char16_t *text, size_t from, size_t p, const char16_t *stops, int count);

#endif
