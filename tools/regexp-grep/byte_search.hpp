// ByteSearch: finds where one of a set of byte strings first occurs in a
// text, so that the searcher can pass over the lines of a file that hold
// none before it decodes them. Each literal is found by a scan for two of
// its rarest bytes, sixteen positions a step with SSE2 (one at a time
// elsewhere), then compared whole; a few literals are scanned for side by
// side over growing windows of the text, so that the first occurrence costs
// a window and not a pass; many by a shift table over pairs of bytes
// (Wu-Manber), which steps over most of a text. Caseless: an ASCII byte of
// a text matches a literal's byte when the two fold alike (A to Z as a to
// z, the literals given folded); other bytes match only themselves.
// Immutable once built: threads share one. Tested by tests/tool
// (byte_search_test, and the tool beside grep).
#ifndef REGEXP_GREP_BYTE_SEARCH_HPP
#define REGEXP_GREP_BYTE_SEARCH_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grep {

class ByteSearch {
public:
    static constexpr std::size_t npos = std::string_view::npos;
    // Most literals scanned for side by side; more go to the shift table.
    static constexpr std::size_t kMostScanned = 16;

    // literals: at least one, none empty; caseless: as above.
    ByteSearch(const std::vector<std::string> &literals, bool caseless);

    // The first position at or after from at which a literal occurs wholly
    // inside text; npos when there is none.
    std::size_t Find(std::string_view text, std::size_t from = 0) const;

private:
    struct Literal {
        std::string bytes;  // folded when caseless
        std::size_t rare1, rare2;  // the positions of its two rarest bytes
    };

    // The first start in [from, before) of literal at whose bytes lie
    // inside text.
    std::size_t Scan(const Literal &literal, std::string_view text, std::size_t from, std::size_t before) const;
    std::size_t ScanWindows(std::string_view text, std::size_t from) const;
    std::size_t ScanShifts(std::string_view text, std::size_t from) const;
    template <bool kCaseless>
    std::size_t ScanShiftsOf(std::string_view text, std::size_t from) const;
    bool OccursAt(const std::string &literal, const char *at) const;
    void BuildShifts();

    bool m_caseless;
    unsigned char m_fold[256];  // each byte of a text as a literal holds it
    std::vector<Literal> m_literals;
    // The shift table: m_least, the shortest literal's length (at least 2);
    // the distance from each pair of (folded) bytes to the end of the
    // literals' first m_least bytes, at most m_least - 1; and the literals,
    // by the pair that ends their first m_least bytes (m_ends, sorted); a
    // bit for each pair that begins one (m_firstPairs).
    std::size_t m_least = 0;
    std::vector<std::uint8_t> m_shift;
    std::vector<std::uint64_t> m_firstPairs;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> m_ends;
};

}  // namespace grep

#endif
