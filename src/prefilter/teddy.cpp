// The fingerprint search of a small set of literals; see teddy.h.
#include "prefilter/teddy.h"

#include <algorithm>
#include <cstring>

#include "prefilter/taken_chars.h"
#include "util/grow_array.h"

#if defined(REGEXP_X86_DISPATCH)
#include <immintrin.h>
#endif

// The scans, one per instruction set. Each returns the first position in
// [from, end - shortest length] at which a literal occurs, or kNotFound; the
// caller has checked that the shortest literal fits into [from, end).
struct TeddyScans {
    static size_t Scalar(const CTeddy &t, const char16_t *text, size_t from, size_t end, uint32_t *which) {
        const size_t last = end - t.m_literals.MinLength();
        for (size_t p = from; p <= last; ++p)
            if (const uint32_t buckets = t.BucketsAt(text, p)) {
                const uint32_t literal = t.FirstAt(text, p, end, buckets);
                if (literal != UINT32_MAX) {
                    if (which)
                        *which = literal;
                    return p;
                }
            }
        return CLiteralFinder::kNotFound;
    }

#if defined(REGEXP_X86_DISPATCH)
    // The low bytes of the 16 characters from at.
    REGEXP_TARGET_SSSE3 static __m128i LowBytes(const char16_t *at) {
        const __m128i lowByte = _mm_set1_epi16(0xFF);
        const __m128i first = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)), lowByte);
        const __m128i second = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 8)), lowByte);
        return _mm_packus_epi16(first, second);
    }

    // The buckets of each of the 16 positions from at, one byte each.
    REGEXP_TARGET_SSSE3 static __m128i Buckets(uint32_t width, const __m128i *lowMasks, const __m128i *highMasks,
                                               const char16_t *at) {
        const __m128i nibble = _mm_set1_epi8(0x0F);
        __m128i buckets = _mm_set1_epi8(-1);
        for (uint32_t k = 0; k < width; ++k) {
            const __m128i bytes = LowBytes(at + k);
            const __m128i low = _mm_shuffle_epi8(lowMasks[k], _mm_and_si128(bytes, nibble));
            const __m128i high = _mm_shuffle_epi8(highMasks[k], _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
            buckets = _mm_and_si128(buckets, _mm_and_si128(low, high));
        }
        return buckets;
    }

    // The first position from q with a literal, among the candidates of
    // the 16 positions' buckets.
    REGEXP_TARGET_SSSE3 static size_t Confirm(const CTeddy &t, const char16_t *text, size_t q, __m128i buckets,
                                              uint32_t candidates, size_t end, uint32_t *which) {
        uint8_t bytes[16];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes), buckets);
        return t.Confirm(text, q, candidates, bytes, end, which);
    }

    REGEXP_TARGET_SSSE3 static size_t Ssse3(const CTeddy &t, const char16_t *text, size_t from, size_t end,
                                            uint32_t *which) {
        const size_t last = end - t.m_literals.MinLength();
        __m128i lowMasks[CTeddy::kFingerprint], highMasks[CTeddy::kFingerprint];
        for (uint32_t k = 0; k < t.m_width; ++k) {
            lowMasks[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t.m_lowNibbles[k]));
            highMasks[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t.m_highNibbles[k]));
        }
        const __m128i zero = _mm_setzero_si128();
        size_t p = from;
        for (; p + 15 <= last; p += 16) {
            const __m128i buckets = Buckets(t.m_width, lowMasks, highMasks, text + p);
            if (const uint32_t candidates = ~uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(buckets, zero))) & 0xFFFF) {
                const size_t found = Confirm(t, text, p, buckets, candidates, end, which);
                if (found != CLiteralFinder::kNotFound)
                    return found;
            }
        }
        if (p > last)
            return CLiteralFinder::kNotFound;
        if (last - from < 15)
            return Scalar(t, text, p, end, which);
        // The last 16 positions, less those already tested.
        const size_t q = last - 15;
        const __m128i buckets = Buckets(t.m_width, lowMasks, highMasks, text + q);
        const uint32_t candidates = ~uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(buckets, zero))) & (0xFFFFu << (p - q)) & 0xFFFF;
        return Confirm(t, text, q, buckets, candidates, end, which);
    }

    // The low bytes of the 32 characters from at, in order.
    REGEXP_TARGET_AVX2 static __m256i LowBytes32(const char16_t *at) {
        const __m256i lowByte = _mm256_set1_epi16(0xFF);
        const __m256i first = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)), lowByte);
        const __m256i second =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + 16)), lowByte);
        // The pack works within each half: its quarters hold characters 0-7,
        // 16-23, 8-15 and 24-31.
        return _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    }

    REGEXP_TARGET_AVX2 static __m256i Buckets32(uint32_t width, const __m256i *lowMasks, const __m256i *highMasks,
                                                const char16_t *at) {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        __m256i buckets = _mm256_set1_epi8(-1);
        for (uint32_t k = 0; k < width; ++k) {
            const __m256i bytes = LowBytes32(at + k);
            const __m256i low = _mm256_shuffle_epi8(lowMasks[k], _mm256_and_si256(bytes, nibble));
            const __m256i high =
                _mm256_shuffle_epi8(highMasks[k], _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
            buckets = _mm256_and_si256(buckets, _mm256_and_si256(low, high));
        }
        return buckets;
    }

    // 32 positions a step; what is left, to the SSSE3 scan.
    REGEXP_TARGET_AVX2 static size_t Avx2(const CTeddy &t, const char16_t *text, size_t from, size_t end,
                                          uint32_t *which) {
        const size_t last = end - t.m_literals.MinLength();
        __m256i lowMasks[CTeddy::kFingerprint], highMasks[CTeddy::kFingerprint];
        for (uint32_t k = 0; k < t.m_width; ++k) {
            lowMasks[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t.m_lowNibbles[k])));
            highMasks[k] =
                _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t.m_highNibbles[k])));
        }
        uint8_t bytes[32];
        size_t p = from;
        for (; p + 31 <= last; p += 32) {
            const __m256i buckets = Buckets32(t.m_width, lowMasks, highMasks, text + p);
            const uint32_t candidates = ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(buckets, _mm256_setzero_si256())));
            if (candidates) {
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(bytes), buckets);
                const size_t found = t.Confirm(text, p, candidates, bytes, end, which);
                if (found != CLiteralFinder::kNotFound)
                    return found;
            }
        }
        return p > last ? CLiteralFinder::kNotFound : Ssse3(t, text, p, end, which);
    }
#endif
};

void CTeddy::Build(const LiteralRef *literals, uint32_t count, bool ignoreCase, Isa isa) {
    m_literals.Copy(literals, count, ignoreCase);
    std::memset(m_lowNibbles, 0, sizeof m_lowNibbles);
    std::memset(m_highNibbles, 0, sizeof m_highNibbles);
    m_width = std::min(count <= kBuckets ? kFingerprintOfOne : kFingerprint, m_literals.MinLength());
    GrowArray<char16_t> heads;
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t k = 0; k < m_width; ++k)
            heads.Push(m_literals.Chars(i)[k]);
    CTakenChars taken;
    taken.Gather(heads.Data(), heads.Size(), ignoreCase);

    // Literals of like fingerprints (the low bytes of the first character
    // each of their first characters takes) share a bucket: fewer false
    // candidates than mixing them. The buckets take equal parts of the
    // literals in the order of their fingerprints, then of priority. Two
    // literal characters that take one text character take the same first
    // one (the first of their fold, or NUL), so literals that occur at one
    // position have one fingerprint: they lie in one bucket or in
    // consecutive ones, in priority order, and the first found is the first.
    GrowArray<uint64_t> order;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t fingerprint = 0;
        for (uint32_t k = 0; k < m_width; ++k)
            fingerprint = fingerprint << 8 | (taken.Of(m_literals.Chars(i)[k]).first[0] & 0xFF);
        order.Push(fingerprint << 32 | i);
    }
    std::sort(order.Data(), order.Data() + count);
    const uint32_t used = std::min(kBuckets, count);
    MemBlock<uint32_t> bucketLiterals(static_cast<uint32_t *>(MemAlloc(count * sizeof(uint32_t))));
    for (uint32_t b = 0; b <= kBuckets; ++b)
        m_bucketStarts[b] = uint32_t(uint64_t(count) * std::min(b, used) / used);
    for (uint32_t b = 0; b < kBuckets; ++b) {
        uint32_t *first = bucketLiterals.Get() + m_bucketStarts[b], *last = bucketLiterals.Get() + m_bucketStarts[b + 1];
        for (uint32_t *at = first; at < last; ++at)
            *at = uint32_t(order[size_t(at - bucketLiterals.Get())]);
        std::sort(first, last);
        for (uint32_t *at = first; at < last; ++at)
            for (uint32_t k = 0; k < m_width; ++k) {
                const TakenChars chars = taken.Of(m_literals.Chars(*at)[k]);
                for (uint32_t word = 0; word < 8; ++word)
                    for (uint32_t bits = chars.lowBytes[word]; bits; bits &= bits - 1) {
                        const uint32_t byte = word * 32 + uint32_t(__builtin_ctz(bits));
                        m_lowNibbles[k][byte & 15] |= uint8_t(1u << b);
                        m_highNibbles[k][byte >> 4] |= uint8_t(1u << b);
                    }
            }
    }
    m_bucketLiterals = std::move(bucketLiterals);
    switch (isa) {
#if defined(REGEXP_X86_DISPATCH)
    case Isa::AVX2: m_scan = TeddyScans::Avx2; break;
    case Isa::SSSE3: m_scan = TeddyScans::Ssse3; break;
#endif
    default: m_scan = TeddyScans::Scalar; break;
    }
}

size_t CTeddy::Find(const char16_t *text, size_t from, size_t end, uint32_t *which) const {
    if (from >= end || end - from < m_literals.MinLength())
        return kNotFound;
    return m_scan(*this, text, from, end, which);
}

uint32_t CTeddy::FirstAt(const char16_t *text, size_t p, size_t end, uint32_t buckets) const {
    for (; buckets; buckets &= buckets - 1) {
        const uint32_t b = uint32_t(__builtin_ctz(buckets));
        for (uint32_t i = m_bucketStarts[b]; i < m_bucketStarts[b + 1]; ++i)
            if (m_literals.OccursAt(m_bucketLiterals[i], text, p, end))
                return m_bucketLiterals[i];
    }
    return UINT32_MAX;
}

size_t CTeddy::Confirm(const char16_t *text, size_t q, uint32_t candidates, const uint8_t *buckets, size_t end,
                       uint32_t *which) const {
    for (; candidates; candidates &= candidates - 1) {
        const uint32_t i = uint32_t(__builtin_ctz(candidates));
        const uint32_t literal = FirstAt(text, q + i, end, buckets[i]);
        if (literal != UINT32_MAX) {
            if (which)
                *which = literal;
            return q + i;
        }
    }
    return kNotFound;
}
