// One literal, found by a scan for two of its characters, the rarest by
// CharRank among those that at most two text characters match (the two cases
// of a letter under Ignore Case): a candidate holds one of the first pair at
// the first offset and one of the second at the second offset; CLiteralSet
// confirms it. The SSE2 scan tests 8 positions a step, two steps at once
// while nothing is found, and its last step ends at the last position where
// the literal fits (in a window too short for a step, the scalar scan
// answers): nothing outside the window is read. The AVX2 scan tests 32
// positions at once and leaves its last steps to the SSE2 one. Each scan is
// written out for its instruction set (a function compiles for one set, so
// no template serves two). Tested in tests/prefilter.
#ifndef REGEXP_PREFILTER_PAIR_SEARCHER_H
#define REGEXP_PREFILTER_PAIR_SEARCHER_H

#include "prefilter/literal_searcher.h"
#include "prefilter/literal_set.h"

class CPairSearcher final : public CLiteralFinder {
public:
    // Builds the scan for the literal on isa (one the processor runs); false
    // when no character of it is matched by at most two text characters.
    // May raise REE_NOMEMORY.
    bool Build(const LiteralRef &literal, bool ignoreCase, Isa isa);

    size_t Find(const char16_t *text, size_t from, size_t end, uint32_t *which) const override;

    // The offsets in the literal of the two characters scanned for; equal
    // when only one serves.
    uint32_t Offset(int which) const { return m_offsets[which]; }

private:
    friend struct PairScans;
    // The first position that holds the literal, from, end, or kNotFound.
    using Scan = size_t (*)(const CPairSearcher &searcher, const char16_t *text, size_t from, size_t end);

    // The first of the candidates q + i, for every bit pair i set in bits
    // (two bits a position, as a 16-bit compare's byte mask gives them), at
    // which the literal occurs; kNotFound if none.
    size_t Confirm(const char16_t *text, size_t q, uint64_t bits, size_t end) const;

    CLiteralSet m_literal;
    uint32_t m_offsets[2] = {0, 0};
    char16_t m_chars[2][2] = {};  // what the text holds at each offset: either of two
    Scan m_scan = nullptr;
};

#endif
