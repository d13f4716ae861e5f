// The passes over an accelerated state's stretches; see dfa_acceleration.h.
#include "engines/dfa_acceleration.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using StopRange = CDfaCache::StopRange;

bool IsStop(char16_t c, const StopRange *stops, int count) {
    for (int i = 0; i < count; ++i)
        if (char16_t(c - stops[i].first) <= char16_t(stops[i].last - stops[i].first))
            return true;
    return false;
}

#if defined(__SSE2__)
// The ranges as first characters and widths, the first standing in for
// the missing ones.
struct StopVectors {
    __m128i first[CDfaCache::kMaxStops], width[CDfaCache::kMaxStops];
    StopVectors(const StopRange *stops, int count) {
        for (int i = 0; i < CDfaCache::kMaxStops; ++i) {
            const StopRange &r = stops[i < count ? i : 0];
            first[i] = _mm_set1_epi16(short(r.first));
            width[i] = _mm_set1_epi16(short(r.last - r.first));
        }
    }
    // Two bits for each of the eight characters at `at` that is a stop: c
    // is in a range when c - first, saturated down by the width, is 0.
    unsigned Mask(const char16_t *at) const {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        __m128i hits = _mm_setzero_si128();
        for (int i = 0; i < CDfaCache::kMaxStops; ++i)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(x, first[i]), width[i]),
                                                      _mm_setzero_si128()));
        return unsigned(_mm_movemask_epi8(hits));
    }
};
#endif

// The first position in [p, end) that holds a stop of the count, or end.
size_t NextStop(const char16_t *text, size_t p, size_t end, const StopRange *stops, int count) {
    if (count == 0)
        return end;
#if defined(__SSE2__)
    const StopVectors vectors(stops, count);
    for (; p + 8 <= end; p += 8)
        if (const unsigned mask = vectors.Mask(text + p))
            return p + size_t(__builtin_ctz(mask)) / 2;
#endif
    while (p < end && !IsStop(text[p], stops, count))
        ++p;
    return p;
}

// The position after the last one in [from, p) that holds a stop of the
// count, or from.
size_t AfterPreviousStop(const char16_t *text, size_t from, size_t p, const StopRange *stops, int count) {
    if (count == 0)
        return from;
#if defined(__SSE2__)
    const StopVectors vectors(stops, count);
    for (; p >= from + 8; p -= 8)
        if (const unsigned mask = vectors.Mask(text + p - 8))
            return p - 8 + size_t(31 - __builtin_clz(mask)) / 2 + 1;
#endif
    while (p > from && !IsStop(text[p - 1], stops, count))
        --p;
    return p;
}

// Adds [first, last] to the count ranges of list, joined to the last one
// where they touch; false when the list is full.
bool AddStop(StopRange *list, int8_t &count, char16_t first, char16_t last) {
    if (count > 0 && list[count - 1].last + 1 == first) {
        list[count - 1].last = last;
        return true;
    }
    if (count == CDfaCache::kMaxStops)
        return false;
    list[count++] = {first, last};
    return true;
}

}  // namespace

bool StopsForStretch(const CDfaProgram &program, const int32_t *values, int32_t row, int32_t stretch,
                     LearnedStops *learned) {
    // In an untagged stretch the classes that lead back with the tag are
    // stops that tag; every other class of another transition ends the pass.
    StopRange tagging[CDfaCache::kMaxStops];
    int8_t ends = 0, tags = 0;
    bool stretches = false;
    for (uint32_t cls = 0; cls < program.Classes(); ++cls) {
        char16_t first, last;
        if (values[cls] == stretch) {
            stretches = true;
            continue;
        }
        if (!program.RangeOf(cls, &first, &last))
            return false;
        const bool tagsAMatch = stretch == row && values[cls] == (row | CDfaCache::kMatchTag);
        if (!(tagsAMatch ? AddStop(tagging, tags, first, last) : AddStop(learned->stops, ends, first, last)))
            return false;
    }
    if (!stretches || ends + tags > CDfaCache::kMaxStops)
        return false;
    for (int8_t i = 0; i < tags; ++i)
        learned->stops[ends + i] = tagging[i];
    learned->count = int8_t(ends + tags);
    learned->ending = ends;
    return true;
}

size_t PassForward(CDfaCache &cache, int32_t row, const char16_t *text, size_t p, size_t end,
                   size_t &lastEnd) {
    const StopRange *stops = cache.Stops(row);
    const int ending = cache.EndingStops(row);
    const size_t next = NextStop(text, p, end, stops, ending);
    const size_t afterTag = cache.TaggedStretch(row)
                                ? next
                                : AfterPreviousStop(text, p, next, stops + ending, cache.StopCount(row) - ending);
    if (afterTag > p)
        lastEnd = afterTag;
    cache.NotePass(row, next - p);
    return next;
}

size_t PassBackward(CDfaCache &cache, int32_t row, const char16_t *text, size_t from, size_t p,
                    size_t &leastStart) {
    const StopRange *stops = cache.Stops(row);
    const int ending = cache.EndingStops(row);
    const size_t previous = AfterPreviousStop(text, from, p, stops, ending);
    const size_t tag = cache.TaggedStretch(row)
                           ? previous
                           : NextStop(text, previous, p, stops + ending, cache.StopCount(row) - ending);
    if (tag < p)
        leastStart = tag;
    cache.NotePass(row, p - previous);
    return previous;
}
