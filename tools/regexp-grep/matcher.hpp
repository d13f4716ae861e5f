// Matcher: the compiled patterns of one search thread and the questions the
// search asks of them: does a line match, where is the next match (a whole
// word with -w), and the line with its matches replaced. Several patterns are
// searched as one alternation when they allow it (see main.cpp), so a line
// is usually read once; a match is the leftmost of all patterns, the longest
// on a tie. Each search thread owns a Matcher: no handle is used by two
// threads. Tested by tests/tool.
#ifndef REGEXP_GREP_MATCHER_HPP
#define REGEXP_GREP_MATCHER_HPP

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "regexp.hpp"

namespace grep {

class Matcher {
public:
    // patterns: those a line is tested with, in order; wordChars: the
    // characters of a word for -w (none: no -w); flags: of every search.
    Matcher(std::vector<regexp::Pattern> patterns, std::optional<std::u16string> wordChars, unsigned flags);

    bool Matches(std::u16string_view text);

    // Where the first match of any pattern in text begins, searching past
    // line feeds (a block of lines; -w is not applied): no line before the
    // one it begins in can match, for patterns without anchors.
    std::optional<std::size_t> FindStart(std::u16string_view text);

    // The first non-overlapping match at or after `at` (a whole word with -w).
    std::optional<regexp::Span> Find(std::u16string_view text, std::size_t at);

    // The text with every match of the first pattern that matches it
    // replaced by the template's expansion, or only the expansions, each
    // handed to `emit` with the span it replaces; false when none matches.
    // emit(std::size_t begin, std::size_t end, std::u16string expansion).
    template <class Emit>
    bool Replace(std::u16string_view text, std::u16string_view templ, Emit &&emit);

private:
    std::optional<regexp::Span> FindOne(regexp::Pattern &pattern, std::u16string_view text, std::size_t at);
    bool IsWordChar(char16_t c) const;
    bool IsWhole(std::u16string_view text, regexp::Span span) const;

    std::vector<regexp::Pattern> m_patterns;
    std::optional<std::u16string> m_wordChars;
    unsigned m_flags;
};

template <class Emit>
bool Matcher::Replace(std::u16string_view text, std::u16string_view templ, Emit &&emit) {
    for (std::size_t i = 0; i < m_patterns.size(); ++i) {
        regexp::Pattern &pattern = m_patterns[i];
        std::optional<regexp::Span> span = FindOne(pattern, text, 0);
        if (!span) continue;
        for (;;) {
            // The match that FindOne took, expanded.
            emit(span->begin, span->end, pattern.find(text, span->begin, m_flags).expand(templ));
            std::size_t next = span->end > span->begin ? span->end : span->end + 1;
            if (next > text.size() || !(span = FindOne(pattern, text, next))) return true;
        }
    }
    return false;
}

}  // namespace grep

#endif
