// A small set of literals found by fingerprints of their first characters,
// after the Teddy algorithm of Hyperscan: the literals are spread over 8
// buckets, literals of like fingerprints together, and for each of the first
// few characters (kFingerprint) two masks of 16 bytes tell, for each low and
// each high nibble of a character's low byte, the buckets with a literal
// whose character there may have it (under Ignore Case, any character that
// folds like it). A position whose characters pass both masks at every place
// is a candidate of those buckets; CLiteralSet then compares the literals of
// each bucket in priority order, high bytes included. The SSSE3 and AVX2
// scans look up the nibbles of 16 or 32 positions at once with byte
// shuffles; the AVX2 scan leaves its last steps to the SSSE3 one, whose last
// step ends at the last position where the shortest literal fits, or in a
// window too short for a step to the scalar scan, which looks the nibbles up
// one position at a time: nothing outside the window is read. Each scan is
// written out for its instruction set (a function compiles for one set, so
// no template serves two). Any number of literals works; past a few dozen
// the candidates grow too many. Tested in tests/prefilter.
#ifndef REGEXP_PREFILTER_TEDDY_H
#define REGEXP_PREFILTER_TEDDY_H

#include "prefilter/literal_searcher.h"
#include "prefilter/literal_set.h"

class CTeddy final : public CLiteralFinder {
public:
    static constexpr uint32_t kBuckets = 8;
    // Most characters of a fingerprint: three while each bucket holds one
    // literal; four past that, for with more literals a bucket's nibbles let
    // more text through and a fourth character's look-ups cost less than
    // the false candidates they remove (in bench/prefilter_bench.cpp, 50
    // words twice as fast and 5 words a fifth slower with four). Never more
    // than the shortest literal has.
    static constexpr uint32_t kFingerprint = 4;
    static constexpr uint32_t kFingerprintOfOne = 3;

    // Builds the search on isa (SCALAR, SSSE3 or AVX2, one the processor
    // runs). May raise REE_NOMEMORY.
    void Build(const LiteralRef *literals, uint32_t count, bool ignoreCase, Isa isa);

    size_t Find(const char16_t *text, size_t from, size_t end, uint32_t *which) const override;

private:
    friend struct TeddyScans;
    // The first position from, end, holding a literal (its number in
    // *which), or kNotFound.
    using Scan = size_t (*)(const CTeddy &teddy, const char16_t *text, size_t from, size_t end, uint32_t *which);

    // The buckets whose fingerprint the characters at text + p pass.
    uint32_t BucketsAt(const char16_t *text, size_t p) const {
        uint32_t buckets = 0xFF;
        for (uint32_t k = 0; k < m_width; ++k) {
            const uint32_t low = text[p + k] & 0xFF;
            buckets &= m_lowNibbles[k][low & 15] & m_highNibbles[k][low >> 4];
        }
        return buckets;
    }
    // The first literal in priority order of those buckets that occurs at p
    // and ends at end or before, or UINT32_MAX: the first found (see Build).
    uint32_t FirstAt(const char16_t *text, size_t p, size_t end, uint32_t buckets) const;
    // The first of the candidates q + i, for every bit i of candidates, with
    // the buckets of candidate i in byte i of buckets, at which a literal
    // occurs; kNotFound if none.
    size_t Confirm(const char16_t *text, size_t q, uint32_t candidates, const uint8_t *buckets, size_t end,
                   uint32_t *which) const;

    CLiteralSet m_literals;
    uint32_t m_width = 1;  // characters of the fingerprint
    uint8_t m_lowNibbles[kFingerprint][16] = {};
    uint8_t m_highNibbles[kFingerprint][16] = {};
    uint32_t m_bucketStarts[kBuckets + 1] = {};  // bucket b: m_bucketLiterals[starts[b], starts[b + 1])
    MemBlock<uint32_t> m_bucketLiterals;         // each bucket in priority order
    Scan m_scan = nullptr;
};

#endif
