// Matcher: -w takes the leftmost match and, when a word character touches
// either end of it, tries shorter matches at the same start (a search in the
// text cut one unit before the match's end, as long as one is found there),
// then searches again from one character after its start, as grep does.
#include "matcher.hpp"

namespace grep {

namespace {

bool IsHighHalf(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowHalf(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether `at` falls between the two halves of a surrogate pair.
bool InsidePair(std::u16string_view text, std::size_t at) {
    return at > 0 && at < text.size() && IsHighHalf(text[at - 1]) && IsLowHalf(text[at]);
}

regexp::Span WholeCharacters(std::u16string_view text, regexp::Span span) {
    if (InsidePair(text, span.begin)) --span.begin;
    if (InsidePair(text, span.end)) ++span.end;
    return span;
}

}  // namespace

Matcher::Matcher(std::vector<regexp::Pattern> patterns, std::vector<bool> cuttable,
                 std::optional<std::u16string> wordChars, unsigned flags)
    : m_patterns(std::move(patterns)), m_cuttable(std::move(cuttable)), m_wordChars(std::move(wordChars)),
      m_flags(flags) {}

bool Matcher::Matches(std::u16string_view text) {
    if (m_wordChars) return Find(text, 0).has_value();
    for (regexp::Pattern &pattern : m_patterns)
        if (pattern.search(text, 0, m_flags)) return true;
    return false;
}

std::optional<std::size_t> Matcher::FindStart(std::u16string_view text) {
    std::optional<std::size_t> first;
    for (regexp::Pattern &pattern : m_patterns) {
        regexp::Match match = pattern.find(text, 0, m_flags | regexp::past_line_feeds);
        if (match && (!first || match.begin() < *first)) first = match.begin();
    }
    return first;
}

std::optional<regexp::Span> Matcher::Find(std::u16string_view text, std::size_t at) {
    std::optional<regexp::Span> best;
    for (std::size_t i = 0; i < m_patterns.size(); ++i) {
        std::optional<Found> found = FindOne(i, text, at);
        if (!found) continue;
        const regexp::Span span = found->span;
        if (!best || span.begin < best->begin || (span.begin == best->begin && span.end > best->end)) best = span;
    }
    return best;
}

std::optional<Matcher::Found> Matcher::FindOne(std::size_t pattern, std::u16string_view text, std::size_t at) {
    while (at <= text.size()) {
        regexp::Match match = m_patterns[pattern].find(text, at, m_flags);
        if (!match) return std::nullopt;
        regexp::Span span{match.begin(), match.end()};
        if (span.begin == span.end && InsidePair(text, span.begin)) {
            at = span.begin + 1;
            continue;
        }
        span = WholeCharacters(text, span);
        if (!m_wordChars || IsWhole(text, span)) return Found{span, std::move(match)};
        if (std::optional<Found> shorter = ShorterWord(pattern, text, span)) return shorter;
        at = span.begin + 1;
    }
    return std::nullopt;
}

std::optional<Matcher::Found> Matcher::ShorterWord(std::size_t pattern, std::u16string_view text,
                                                  regexp::Span span) {
    if (!m_cuttable[pattern]) return std::nullopt;
    for (std::size_t end = span.end; end > span.begin + 1;) {  // end falls at each try
        regexp::Match match = m_patterns[pattern].find(text.substr(0, end - 1), span.begin, m_flags);
        if (!match || match.begin() != span.begin || match.end() == span.begin) return std::nullopt;
        end = match.end();
        regexp::Span shorter = WholeCharacters(text, {span.begin, end});
        if (IsWhole(text, shorter)) return Found{shorter, std::move(match)};
    }
    return std::nullopt;
}

bool Matcher::IsWordChar(char16_t c) const {
    return m_wordChars->find(c) != std::u16string::npos;
}

bool Matcher::IsWhole(std::u16string_view text, regexp::Span span) const {
    return (span.begin == 0 || !IsWordChar(text[span.begin - 1])) &&
           (span.end == text.size() || !IsWordChar(text[span.end]));
}

}  // namespace grep
