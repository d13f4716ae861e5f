// Character sets: membership above the low page, the builder's bitmap, and
// sets made from member strings; see char_set.h.
#include "program/char_set.h"

#include <cstring>

#include "util/memory.h"

namespace {

// Tests characters above 255 by binary search and builds sets in a scratch bitmap with one bit per
// 16-bit character, 1024 words of 64. A build runs Clear, then the Add methods, then Emit, which
// copies the first four words into the set's low bitmap and appends the runs above them to the
// pool. Clear comes first because it allocates the block the others use. A set holds just an index
// and a count, so reading its ranges needs the same pool.
constexpr uint32_t kWords = 65536 / 64;

}  // namespace

// Finds the first range whose last is not below c; c is a member if that range also begins at or
// before c. With 300-310 and 400-410, 350 skips the first range and fails on 400.
bool CharSet::ContainsHigh(char16_t c, const CharRange *pool) const {
    const CharRange *low = pool + firstRange;
    uint32_t count = rangeCount;
    while (count > 0) {
        uint32_t half = count / 2;
        if (low[half].last < c) {
            low += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return low < pool + firstRange + rangeCount && low->first <= c;
}


CCharSetBuilder::~CCharSetBuilder() {
    MemFree(m_bits);
}

void CCharSetBuilder::Clear() {
    if (!m_bits)
        m_bits = static_cast<uint64_t *>(MemAlloc(kWords * sizeof(uint64_t)));
    std::memset(m_bits, 0, kWords * sizeof(uint64_t));
}

void CCharSetBuilder::AddString(const char16_t *members) {
    for (; *members; ++members)
        Add(*members);
}

void CCharSetBuilder::AddRange(char16_t first, char16_t last) {
    // c is 32 bits wide so that it can pass a last of 0xFFFF and end the loop.
    for (uint32_t c = first; c <= last;) {
        uint32_t inWord = c & 63;
        uint32_t count = last - c + 1 < 64 - inWord ? last - c + 1 : 64 - inWord;
        // A full word is set apart, as shifting by 64 is undefined. 300 to 400 takes 20 bits, then
        // 64, then 17.
        m_bits[c >> 6] |= (count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1) << inWord;
        c += count;
    }
}

void CCharSetBuilder::AddSet(const CharSet &set, const CharRange *pool) {
    for (uint32_t w = 0; w < 4; ++w)
        m_bits[w] |= uint64_t(set.low[2 * w]) | uint64_t(set.low[2 * w + 1]) << 32;
    for (uint32_t i = 0; i < set.rangeCount; ++i)
        AddRange(pool[set.firstRange + i].first, pool[set.firstRange + i].last);
}

void CCharSetBuilder::AddComplement(const CharSet &set, const CharRange *pool) {
    for (uint32_t w = 0; w < 4; ++w) {
        uint64_t lacked = ~(uint64_t(set.low[2 * w]) | uint64_t(set.low[2 * w + 1]) << 32);
        m_bits[w] |= w == 0 ? lacked & ~uint64_t(1) : lacked;  // 0 is not added
    }
    // The gaps between the ranges above 255.
    uint32_t next = 256;
    for (uint32_t i = 0; i < set.rangeCount; ++i) {
        const CharRange &range = pool[set.firstRange + i];
        if (range.first > next)
            AddRange(char16_t(next), char16_t(range.first - 1));
        // After a range ending at 0xFFFF this is 0x10000, so no tail is added.
        next = uint32_t(range.last) + 1;
    }
    if (next <= 0xFFFF)
        AddRange(char16_t(next), char16_t(0xFFFF));
}

CharSet CCharSetBuilder::Emit(GrowArray<CharRange> &pool) const {
    CharSet set = {};
    for (uint32_t w = 0; w < 4; ++w) {
        set.low[2 * w] = uint32_t(m_bits[w]);
        set.low[2 * w + 1] = uint32_t(m_bits[w] >> 32);
    }
    set.firstRange = static_cast<uint32_t>(pool.Size());
    // Runs are counted from 256 on, so one that crosses 255 is split there; ForEachRange joins it
    // again.
    int32_t runStart = -1;
    for (uint32_t w = 4; w < kWords; ++w) {
        uint64_t word = m_bits[w];
        // Whole words in or out of a run need no look at their bits.
        if ((word == 0 && runStart < 0) || (word == ~uint64_t(0) && runStart >= 0))
            continue;
        for (uint32_t b = 0; b < 64; ++b) {
            bool member = (word >> b) & 1;
            uint32_t c = w * 64 + b;
            if (member && runStart < 0) {
                runStart = int32_t(c);
            } else if (!member && runStart >= 0) {
                pool.Push({char16_t(runStart), char16_t(c - 1)});
                runStart = -1;
            }
        }
    }
    if (runStart >= 0)
        pool.Push({char16_t(runStart), char16_t(0xFFFF)});
    set.rangeCount = static_cast<uint32_t>(pool.Size()) - set.firstRange;
    return set;
}

CharSet MakeCharSet(const char16_t *members, GrowArray<CharRange> &pool, CCharSetBuilder &builder) {
    CharSet set = {};
    const char16_t *m = members;
    // Stops at the first member above 255; the builder then starts over from the whole string.
    for (; *m && *m < 256; ++m)
        set.low[*m >> 5] |= 1u << (*m & 31);
    if (!*m) {
        set.firstRange = static_cast<uint32_t>(pool.Size());
        return set;
    }
    builder.Clear();
    builder.AddString(members);
    return builder.Emit(pool);
}
