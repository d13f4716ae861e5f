// ByteSearch: the scans. A literal's two rare bytes are compared sixteen
// starts at once, a start whose both bytes agree is compared whole; the
// last starts of a text, too few for a step, one by one. The windows of the
// side-by-side scan begin at 512 bytes and double up to 64 KiB, and each
// literal is scanned for only up to the best start found so far. The shift
// table's text pairs are read at the end of a window of m_least bytes: a
// pair that ends no literal's first m_least bytes moves the window on by
// its shift, one that does has those literals compared at the window's
// start, once its first pair is one that begins a literal.
#include "byte_search.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace grep {

namespace {

// How common a byte is in ASCII-heavy text, prose and source code: the
// later in this list, the rarer; bytes not in it are rarer still.
constexpr const char kCommonFirst[] =
    " etaoinsrlhdcumpfgybw\n.,_()=\"'vk:0x1-ETSAIRNOCLDPMj/#2[]FqBHUzGWVKXYJQZ3456789;<>{}*+!?&|%$@\\^~`\t\r";

struct Ranks {
    unsigned char of[256];  // 255 for the commonest, lower for rarer
    constexpr Ranks() : of() {
        for (int b = 0; b < 256; ++b) of[b] = b >= 0x80 ? 40 : 10;
        const int count = sizeof kCommonFirst - 1;
        for (int i = 0; i < count; ++i) of[static_cast<unsigned char>(kCommonFirst[i])] = static_cast<unsigned char>(255 - i);
    }
};
constexpr Ranks kRanks;

bool IsAsciiLetter(unsigned char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

// How common a literal's byte is in a text: a caseless letter of either case.
int RankOf(unsigned char b, bool caseless) {
    if (caseless && IsAsciiLetter(b)) return std::max(kRanks.of[b | 0x20], kRanks.of[b & ~0x20]) + 1;
    return kRanks.of[b];
}

}  // namespace

ByteSearch::ByteSearch(const std::vector<std::string> &literals, bool caseless) : m_caseless(caseless) {
    for (int b = 0; b < 256; ++b)
        m_fold[b] = static_cast<unsigned char>(caseless && b >= 'A' && b <= 'Z' ? b + 32 : b);
    for (const std::string &bytes : literals) {
        Literal literal{bytes, 0, 0};
        auto rank = [&](std::size_t i) { return RankOf(static_cast<unsigned char>(bytes[i]), caseless); };
        for (std::size_t i = 1; i < bytes.size(); ++i)
            if (rank(i) < rank(literal.rare1)) literal.rare1 = i;
        literal.rare2 = literal.rare1 == 0 && bytes.size() > 1 ? 1 : 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (i != literal.rare1 && rank(i) < rank(literal.rare2)) literal.rare2 = i;
        m_literals.push_back(literal);
    }
    if (m_literals.size() > kMostScanned) BuildShifts();
}

std::size_t ByteSearch::Find(std::string_view text, std::size_t from) const {
    if (m_literals.size() == 1) return Scan(m_literals[0], text, from, text.size());
    return m_least > 0 ? ScanShifts(text, from) : ScanWindows(text, from);
}

bool ByteSearch::OccursAt(const std::string &literal, const char *at) const {
    if (!m_caseless) return std::memcmp(literal.data(), at, literal.size()) == 0;
    for (std::size_t i = 0; i < literal.size(); ++i)
        if (m_fold[static_cast<unsigned char>(at[i])] != static_cast<unsigned char>(literal[i])) return false;
    return true;
}

std::size_t ByteSearch::Scan(const Literal &literal, std::string_view text, std::size_t from,
                             std::size_t before) const {
    const std::size_t length = literal.bytes.size();
    if (length > text.size()) return npos;
    before = std::min(before, text.size() - length + 1);  // starts of a whole occurrence
    const char *data = text.data();
    const unsigned char rare1 = static_cast<unsigned char>(literal.bytes[literal.rare1]);
    const unsigned char rare2 = static_cast<unsigned char>(literal.bytes[literal.rare2]);
    std::size_t at = from;
#if defined(__SSE2__)
    // A caseless letter is compared with its case bit set.
    const char case1 = m_caseless && IsAsciiLetter(rare1) ? 0x20 : 0, case2 = m_caseless && IsAsciiLetter(rare2) ? 0x20 : 0;
    const __m128i want1 = _mm_set1_epi8(static_cast<char>(rare1)), want2 = _mm_set1_epi8(static_cast<char>(rare2));
    const __m128i bit1 = _mm_set1_epi8(case1), bit2 = _mm_set1_epi8(case2);
    for (; at + 16 <= before; at += 16) {
        __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + literal.rare1));
        __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + literal.rare2));
        first = _mm_cmpeq_epi8(_mm_or_si128(first, bit1), want1);
        second = _mm_cmpeq_epi8(_mm_or_si128(second, bit2), want2);
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first, second))); mask != 0;
             mask &= mask - 1) {
            const std::size_t start = at + static_cast<std::size_t>(__builtin_ctz(mask));
            if (OccursAt(literal.bytes, data + start)) return start;
        }
    }
#endif
    for (; at < before; ++at)
        if (m_fold[static_cast<unsigned char>(data[at + literal.rare1])] == rare1 &&
            m_fold[static_cast<unsigned char>(data[at + literal.rare2])] == rare2 && OccursAt(literal.bytes, data + at))
            return at;
    return npos;
}

std::size_t ByteSearch::ScanWindows(std::string_view text, std::size_t from) const {
    constexpr std::size_t kFirstWindow = 512, kLargestWindow = 1 << 16;
    for (std::size_t window = kFirstWindow; from < text.size(); window = std::min(2 * window, kLargestWindow)) {
        const std::size_t before = std::min(text.size(), from + window);
        std::size_t best = npos;
        for (const Literal &literal : m_literals) {
            const std::size_t at = Scan(literal, text, from, best == npos ? before : best);
            if (at != npos) best = at;
        }
        if (best != npos) return best;
        from = before;
    }
    return npos;
}

void ByteSearch::BuildShifts() {
    std::size_t least = m_literals[0].bytes.size();
    for (const Literal &literal : m_literals) least = std::min(least, literal.bytes.size());
    if (least < 2) return;  // no pair in the shortest: the windows scan them all
    m_least = std::min<std::size_t>(least, 255);
    m_shift.assign(1 << 16, static_cast<std::uint8_t>(m_least - 1));
    m_firstPairs.assign((1 << 16) / 64, 0);
    auto pair = [](const std::string &bytes, std::size_t end) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[end - 1]) << 8 |
                                          static_cast<unsigned char>(bytes[end]));
    };
    for (std::uint32_t i = 0; i < m_literals.size(); ++i) {
        const std::string &bytes = m_literals[i].bytes;
        for (std::size_t end = 1; end < m_least; ++end) {
            std::uint8_t &shift = m_shift[pair(bytes, end)];
            shift = std::min(shift, static_cast<std::uint8_t>(m_least - 1 - end));
        }
        m_ends.emplace_back(pair(bytes, m_least - 1), i);
        const std::uint16_t first = pair(bytes, 1);
        m_firstPairs[first >> 6] |= std::uint64_t(1) << (first & 63);
    }
    std::sort(m_ends.begin(), m_ends.end());
}

std::size_t ByteSearch::ScanShifts(std::string_view text, std::size_t from) const {
    return m_caseless ? ScanShiftsOf<true>(text, from) : ScanShiftsOf<false>(text, from);
}

template <bool kCaseless>
std::size_t ByteSearch::ScanShiftsOf(std::string_view text, std::size_t from) const {
    const unsigned char *data = reinterpret_cast<const unsigned char *>(text.data());
    auto pairAt = [&](std::size_t end) {
        return kCaseless ? static_cast<std::uint16_t>(m_fold[data[end - 1]] << 8 | m_fold[data[end]])
                         : static_cast<std::uint16_t>(data[end - 1] << 8 | data[end]);
    };
    for (std::size_t end = from + m_least - 1; end < text.size();) {  // the window's last byte
        const std::uint16_t pair = pairAt(end);
        if (const std::uint8_t shift = m_shift[pair]) {
            end += shift;
            continue;
        }
        const std::size_t start = end + 1 - m_least;
        const std::uint16_t first = pairAt(start + 1);
        if (m_firstPairs[first >> 6] >> (first & 63) & 1) {
            for (auto it = std::lower_bound(m_ends.begin(), m_ends.end(), std::make_pair(pair, std::uint32_t(0)));
                 it != m_ends.end() && it->first == pair; ++it) {
                const std::string &bytes = m_literals[it->second].bytes;
                if (bytes.size() <= text.size() - start && OccursAt(bytes, text.data() + start)) return start;
            }
        }
        ++end;
    }
    return npos;
}

}  // namespace grep
