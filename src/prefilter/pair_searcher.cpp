// The scan of one literal for two of its characters; see pair_searcher.h.
#include "prefilter/pair_searcher.h"

#include "prefilter/char_rank.h"
#include "prefilter/taken_chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(REGEXP_X86_DISPATCH)
#include <immintrin.h>
#endif

namespace {

// How common a text character matching this literal character is: the more
// common of the two it may be.
uint32_t Commonness(const TakenChars &taken) {
    // A character taken alone stands in both places of first, so the maximum is then simply its
    // own rank.
    const uint8_t first = CharRank(taken.first[0]), second = CharRank(taken.first[1]);
    return first > second ? first : second;
}

}  // namespace

// The scans, one per instruction set. Each returns the first position in
// [from, end - length] at which the literal occurs, or kNotFound; the
// caller has checked that the literal fits into [from, end).
struct PairScans {
    static size_t Scalar(const CPairSearcher &s, const char16_t *text, size_t from, size_t end) {
        // The last start that fits, itself included: with end 10 and a literal of 3 characters it
        // is 7. Both offsets are less than the length, so reads at p + offset stay below end for
        // every p up to last.
        const size_t last = end - s.m_literal.Length(0);
        const uint32_t first = s.m_offsets[0], second = s.m_offsets[1];
        for (size_t p = from; p <= last; ++p) {
            const char16_t c = text[p + first], d = text[p + second];
            if ((c == s.m_chars[0][0] || c == s.m_chars[0][1]) && (d == s.m_chars[1][0] || d == s.m_chars[1][1]) &&
                s.m_literal.OccursAt(0, text, p, end))
                return p;
        }
        return CLiteralFinder::kNotFound;
    }

#if defined(__SSE2__)
    struct Sse2Chars {
        __m128i first, firstOther, second, secondOther;
    };

    // Two bits for each of the 8 positions from at whose characters match.
    static uint32_t Sse2Bits(const CPairSearcher &s, const Sse2Chars &chars, const char16_t *at) {
        // The loads need no alignment. They stay inside the window while at + 7 <= last, because
        // an offset is always less than the literal's length.
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + s.m_offsets[0]));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + s.m_offsets[1]));
        // Where only one text character matches, both vectors hold it and the second compare just
        // repeats the first.
        const __m128i first = _mm_or_si128(_mm_cmpeq_epi16(x, chars.first), _mm_cmpeq_epi16(x, chars.firstOther));
        const __m128i second = _mm_or_si128(_mm_cmpeq_epi16(y, chars.second), _mm_cmpeq_epi16(y, chars.secondOther));
        // The mask has one bit per byte, so a matching 16-bit lane gives two neighbouring bits:
        // position 3 sets bits 6 and 7. Confirm relies on such whole pairs.
        return uint32_t(_mm_movemask_epi8(_mm_and_si128(first, second)));
    }

    static size_t Sse2(const CPairSearcher &s, const char16_t *text, size_t from, size_t end) {
        const size_t last = end - s.m_literal.Length(0);
        const Sse2Chars chars = {
            _mm_set1_epi16(short(s.m_chars[0][0])), _mm_set1_epi16(short(s.m_chars[0][1])),
            _mm_set1_epi16(short(s.m_chars[1][0])), _mm_set1_epi16(short(s.m_chars[1][1]))};
        size_t p = from;
        for (; p + 15 <= last; p += 16) {
            // The later 8 positions go 16 bits up, so that half a bit's number is the distance
            // from p, 0 to 15, across both halves.
            const uint64_t bits = Sse2Bits(s, chars, text + p) | uint64_t(Sse2Bits(s, chars, text + p + 8)) << 16;
            if (bits) {
                const size_t found = s.Confirm(text, p, bits, end);
                if (found != CLiteralFinder::kNotFound)
                    return found;
            }
        }
        // Fewer than 16 positions are left here, so this runs at most once. Confirm takes empty
        // bits and answers kNotFound.
        for (; p + 7 <= last; p += 8) {
            const size_t found = s.Confirm(text, p, Sse2Bits(s, chars, text + p), end);
            if (found != CLiteralFinder::kNotFound)
                return found;
        }
        if (p > last)
            return CLiteralFinder::kNotFound;
        // Fewer than 8 positions in the whole window: last - 7 would lie before from, or wrap
        // below zero. Neither loop has run then, and p is still from.
        if (last - from < 7)
            return Scalar(s, text, p, end);
        // The last 8 positions, less those already tested.
        const size_t q = last - 7;
        // The step overlaps tested ground, so the shift drops two bits for each position before p.
        // With from 0 and last 19, p is 16 and q is 12: the shift by 8 clears positions 12 to 15
        // and leaves 16 to 19. As p - q is 1 to 7, the shift stays below 32.
        return s.Confirm(text, q, Sse2Bits(s, chars, text + q) & (~0u << 2 * (p - q)), end);
    }
#endif

#if defined(REGEXP_X86_DISPATCH)
    struct Avx2Chars {
        __m256i first, firstOther, second, secondOther;
    };

    // Two bits for each of the 16 positions from at whose characters match.
    REGEXP_TARGET_AVX2 static uint32_t Avx2Bits(const CPairSearcher &s, const Avx2Chars &chars, const char16_t *at) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + s.m_offsets[0]));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + s.m_offsets[1]));
        const __m256i first = _mm256_or_si256(_mm256_cmpeq_epi16(x, chars.first), _mm256_cmpeq_epi16(x, chars.firstOther));
        const __m256i second =
            _mm256_or_si256(_mm256_cmpeq_epi16(y, chars.second), _mm256_cmpeq_epi16(y, chars.secondOther));
        return uint32_t(_mm256_movemask_epi8(_mm256_and_si256(first, second)));
    }

    // 32 positions a step; what is left, to the SSE2 scan.
    REGEXP_TARGET_AVX2 static size_t Avx2(const CPairSearcher &s, const char16_t *text, size_t from, size_t end) {
        const size_t last = end - s.m_literal.Length(0);
        const Avx2Chars chars = {
            _mm256_set1_epi16(short(s.m_chars[0][0])), _mm256_set1_epi16(short(s.m_chars[0][1])),
            _mm256_set1_epi16(short(s.m_chars[1][0])), _mm256_set1_epi16(short(s.m_chars[1][1]))};
        size_t p = from;
        for (; p + 31 <= last; p += 32) {
            // Each half fills 32 bits, so the 32 positions use the whole 64-bit word; the cast
            // must come before the shift, or the upper half would be lost.
            const uint64_t bits = Avx2Bits(s, chars, text + p) | uint64_t(Avx2Bits(s, chars, text + p + 16)) << 32;
            if (bits) {
                const size_t found = s.Confirm(text, p, bits, end);
                if (found != CLiteralFinder::kNotFound)
                    return found;
            }
        }
        // Sse2 gets p as its from, so its overlapping last step never goes back before p; with
        // fewer than 8 positions left it turns to Scalar.
        return p > last ? CLiteralFinder::kNotFound : Sse2(s, text, p, end);
    }
#endif
};

bool CPairSearcher::Build(const LiteralRef &literal, bool ignoreCase, Isa isa) {
    CTakenChars taken;
    // Must come before any call of Of, which under Ignore Case finds only gathered characters.
    taken.Gather(literal.chars, literal.length, ignoreCase);
    // The rarest character, then the rarest of the others, preferring one
    // that matches other text characters than the first.
    const uint32_t kUnusable = UINT32_MAX;
    uint32_t best[2] = {kUnusable, kUnusable};
    uint32_t bestCommonness[2] = {kUnusable, kUnusable};
    TakenChars bestTaken[2] = {};
    for (int round = 0; round < 2; ++round)
        for (uint32_t k = 0; k < literal.length; ++k) {
            const TakenChars here = taken.Of(literal.chars[k]);
            // m_chars has room for two text characters per offset; with a third, the scan would
            // pass over real occurrences.
            if (here.count > 2 || (round == 1 && k == best[0]))
                continue;
            // A rank fits in a byte, so the 256 added below puts a repeat behind every other
            // choice: rank 10 becomes 266 and loses even to 255. It stays below kUnusable, so a
            // repeat is still taken when nothing else is left.
            uint32_t commonness = Commonness(here);
            // Characters the first already tests for count as the most common.
            if (round == 1 && here.first[0] == bestTaken[0].first[0])
                commonness += 256;
            // Strictly less, so among equals the earliest offset wins.
            if (commonness < bestCommonness[round]) {
                best[round] = k, bestCommonness[round] = commonness, bestTaken[round] = here;
            }
        }
    // An empty literal ends here too, before any member has changed.
    if (best[0] == kUnusable)
        return false;
    // With one usable character both tests look at the same offset, and the second adds nothing.
    if (best[1] == kUnusable)
        best[1] = best[0], bestTaken[1] = bestTaken[0];
    // Rarity chose the pair, but the offsets are stored in ascending order: best {5, 2} becomes
    // m_offsets {2, 5}, and the characters move along with them.
    const int earlier = best[0] < best[1] ? 0 : 1;
    for (int i = 0; i < 2; ++i) {
        const int from = i == 0 ? earlier : 1 - earlier;
        m_offsets[i] = best[from];
        m_chars[i][0] = bestTaken[from].first[0];
        m_chars[i][1] = bestTaken[from].first[1];
    }
    m_literal.Copy(&literal, 1, ignoreCase);
    // A set without a case compiled in gets the scalar scan, so m_scan is set whenever Build
    // returns true.
    switch (isa) {
#if defined(REGEXP_X86_DISPATCH)
    case Isa::AVX2: m_scan = PairScans::Avx2; break;
#endif
#if defined(__SSE2__)
    case Isa::SSE2: m_scan = PairScans::Sse2; break;
#endif
    default: m_scan = PairScans::Scalar; break;
    }
    return true;
}

size_t CPairSearcher::Find(const char16_t *text, size_t from, size_t end, uint32_t *which) const {
    // The order matters: from >= end is ruled out first, so end - from can't wrap. The scans' own
    // end - length relies on this check.
    if (from >= end || end - from < m_literal.Length(0))
        return kNotFound;
    const size_t found = m_scan(*this, text, from, end);
    // The only literal has number 0; without a match *which stays as it was.
    if (which && found != kNotFound)
        *which = 0;
    return found;
}

size_t CPairSearcher::Confirm(const char16_t *text, size_t q, uint64_t bits, size_t end) const {
    while (bits) {
        // The lowest bit belongs to the leftmost candidate, so the first one confirmed is the
        // earliest: bits 0x30 give bit 4, position q + 2.
        const uint32_t bit = uint32_t(__builtin_ctzll(bits));
        if (m_literal.OccursAt(0, text, q + bit / 2, end))
            return q + bit / 2;
        // Clears both bits of the position; a leftover one would bring the same candidate up
        // again.
        bits &= ~(uint64_t(3) << bit);
    }
    return kNotFound;
}
