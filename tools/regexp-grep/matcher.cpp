// Matcher: -w takes the leftmost match and, when a word character touches
// either end of it, searches again from one character after its start, as
// grep does.
#include "matcher.hpp"

namespace grep {

Matcher::Matcher(std::vector<regexp::Pattern> patterns, std::optional<std::u16string> wordChars, unsigned flags)
    : m_patterns(std::move(patterns)), m_wordChars(std::move(wordChars)), m_flags(flags) {}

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
    for (regexp::Pattern &pattern : m_patterns) {
        std::optional<regexp::Span> span = FindOne(pattern, text, at);
        if (span && (!best || span->begin < best->begin || (span->begin == best->begin && span->end > best->end)))
            best = span;
    }
    return best;
}

std::optional<regexp::Span> Matcher::FindOne(regexp::Pattern &pattern, std::u16string_view text, std::size_t at) {
    while (at <= text.size()) {
        regexp::Match match = pattern.find(text, at, m_flags);
        if (!match) return std::nullopt;
        regexp::Span span{match.begin(), match.end()};
        if (!m_wordChars || IsWhole(text, span)) return span;
        at = span.begin + 1;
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
