// Sets of 16-bit characters as the match engines test them (CharSet), and
// the builder that makes them by union and complement (CCharSetBuilder).
// Tested through the engines (tests/match, tests/differential).
#ifndef REGEXP_PROGRAM_CHAR_SET_H
#define REGEXP_PROGRAM_CHAR_SET_H

#include <cstdint>

#include "util/grow_array.h"

struct CharRange {
    char16_t first;
    char16_t last;  // included
};

// A bitmap of the first 256 characters and, above them, sorted disjoint
// ranges kept in a pool of the owner's. Membership is one bit test below 256
// and a binary search over the ranges above, however long the member string
// was that the set came from (a host class may list a million characters).
// A set made from a member string never holds 0, which a member string
// cannot hold; the start finder's sets and the folded sets may.
struct CharSet {
    uint32_t low[8];      // characters 0 to 255, one bit each
    uint32_t firstRange;  // the ranges above 255, in the owner's pool
    uint32_t rangeCount;

    bool Contains(char16_t c, const CharRange *pool) const {
        if (c < 256)
            return (low[c >> 5] >> (c & 31)) & 1;
        return rangeCount && ContainsHigh(c, pool);
    }
    bool ContainsHigh(char16_t c, const CharRange *pool) const;

    // Calls visit(first, last) for each maximal run of members, ascending.
    template <typename Visit>
    void ForEachRange(const CharRange *pool, Visit visit) const;
};

// A bitmap of every character, in one guarded block of 8 KB from its first
// Clear (which every use begins with) until it is destroyed.
class CCharSetBuilder {
public:
    CCharSetBuilder() = default;
    ~CCharSetBuilder();
    CCharSetBuilder(const CCharSetBuilder &) = delete;
    CCharSetBuilder &operator=(const CCharSetBuilder &) = delete;

    void Clear();
    void Add(char16_t c) { m_bits[c >> 6] |= uint64_t(1) << (c & 63); }
    void AddRange(char16_t first, char16_t last);
    void AddString(const char16_t *members);
    void AddSet(const CharSet &set, const CharRange *pool);
    // Adds every character the set lacks, 0 excepted.
    void AddComplement(const CharSet &set, const CharRange *pool);
    bool Contains(char16_t c) const { return (m_bits[c >> 6] >> (c & 63)) & 1; }

    // Calls visit(c) for every member, ascending; empty words are passed
    // whole.
    template <typename Visit>
    void ForEachMember(Visit visit) const;

    // The set as it stands; its ranges above 255 are appended to pool.
    CharSet Emit(GrowArray<CharRange> &pool) const;

private:
    uint64_t *m_bits = nullptr;  // 1024 words
};

// A set of the members of a string, 0 left out; ranges above 255 go to pool.
// Needs the builder only when some member lies above 255.
CharSet MakeCharSet(const char16_t *members, GrowArray<CharRange> &pool, CCharSetBuilder &builder);

template <typename Visit>
void CCharSetBuilder::ForEachMember(Visit visit) const {
    for (uint32_t w = 0; w < 65536 / 64; ++w)
        for (uint64_t word = m_bits[w]; word; word &= word - 1)
            visit(char16_t(w * 64 + uint32_t(__builtin_ctzll(word))));
}

template <typename Visit>
void CharSet::ForEachRange(const CharRange *pool, Visit visit) const {
    int runStart = -1;
    for (int c = 0; c < 256; ++c) {
        bool member = (low[c >> 5] >> (c & 31)) & 1;
        if (member && runStart < 0)
            runStart = c;
        if (!member && runStart >= 0) {
            visit(char16_t(runStart), char16_t(c - 1));
            runStart = -1;
        }
    }
    uint32_t i = 0;
    if (runStart >= 0) {
        // A run that reaches 255 goes on into a range that starts at 256.
        char16_t last = 255;
        if (rangeCount && pool[firstRange].first == 256)
            last = pool[firstRange + i++].last;
        visit(char16_t(runStart), last);
    }
    for (; i < rangeCount; ++i)
        visit(pool[firstRange + i].first, pool[firstRange + i].last);
}

#endif
