// Matcher: the compiled patterns of one search thread and the questions the
// search asks of them: does a line match, where is the next match (a whole
// word with -w), and the line with its matches replaced. Several patterns are
// searched as one alternation when they allow it (see main.cpp), so a line
// is usually read once; a match is the leftmost of all patterns, the longest
// on a tie. A match never begins or ends between the two halves of a
// surrogate pair: it is widened to the whole character (and an empty match
// there is none). Each search thread owns a Matcher: no handle is used by
// two threads. Tested by tests/tool.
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
    // patterns: those a line is tested with, in order; cuttable: for each,
    // whether it may be searched in a text cut short, to try a shorter match
    // for -w (not when '$' would then hold at the cut); wordChars: the
    // characters of a word for -w (none: no -w); flags: of every search.
    Matcher(std::vector<regexp::Pattern> patterns, std::vector<bool> cuttable, std::optional<std::u16string> wordChars,
            unsigned flags);

    bool Matches(std::u16string_view text);

    // Where the first match of any pattern in text begins, searching past
    // line feeds (a block of lines; -w is not applied): no line before the
    // one it begins in can match, for patterns without anchors.
    std::optional<std::size_t> FindStart(std::u16string_view text);

    // The first non-overlapping match at or after `at` (a whole word with -w).
    std::optional<regexp::Span> Find(std::u16string_view text, std::size_t at);

    // Hands each match of text to take(regexp::Span), left to right, the
    // empty ones too but one right behind a match (a search goes on one
    // unit after an empty match), as ripgrep counts them.
    template <class Take>
    void ForEach(std::u16string_view text, Take &&take);

    // The text with every match of the first pattern that matches it
    // replaced by the template's expansion, or only the expansions, each
    // handed to `emit` with the span it replaces; false when none matches.
    // emit(std::size_t begin, std::size_t end, std::u16string expansion).
    template <class Emit>
    bool Replace(std::u16string_view text, std::u16string_view templ, Emit &&emit);

private:
    // A match of one pattern: its span, widened to whole characters, and
    // the match with its groups.
    struct Found {
        regexp::Span span;
        regexp::Match match;
    };
    std::optional<Found> FindOne(std::size_t pattern, std::u16string_view text, std::size_t at);
    // A whole word that begins where span does and is shorter, as grep tries for -w.
    std::optional<Found> ShorterWord(std::size_t pattern, std::u16string_view text, regexp::Span span);
    bool IsWordChar(char16_t c) const;
    bool IsWhole(std::u16string_view text, regexp::Span span) const;

    std::vector<regexp::Pattern> m_patterns;
    std::vector<bool> m_cuttable;
    std::optional<std::u16string> m_wordChars;
    unsigned m_flags;
};

template <class Take>
void Matcher::ForEach(std::u16string_view text, Take &&take) {
    std::size_t lastEnd = std::u16string_view::npos;  // of the last match that is not empty
    for (std::size_t at = 0; at <= text.size();) {
        std::optional<regexp::Span> span = Find(text, at);
        if (!span) return;
        const bool empty = span->end == span->begin;
        if (!empty || span->begin != lastEnd) take(*span);
        if (!empty) lastEnd = span->end;
        at = empty ? span->end + 1 : span->end;
    }
}

template <class Emit>
bool Matcher::Replace(std::u16string_view text, std::u16string_view templ, Emit &&emit) {
    for (std::size_t i = 0; i < m_patterns.size(); ++i) {
        std::optional<Found> found = FindOne(i, text, 0);
        if (!found) continue;
        for (;;) {
            emit(found->span.begin, found->span.end, found->match.expand(templ));
            const regexp::Span span = found->span;
            std::size_t next = span.end > span.begin ? span.end : span.end + 1;
            if (next > text.size() || !(found = FindOne(i, text, next))) return true;
        }
    }
    return false;
}

}  // namespace grep

#endif
