// LineLiterals: the bytes of which every line that a search selects holds
// one, read from the library's required literals of its patterns
// (Pattern::required_literals) and written in UTF-8, the file's encoding:
// the union of every pattern's list, none when one pattern has none. A lone
// surrogate in a literal (half of a pair in the text, or an invalid byte)
// has no bytes of its own, so only the longest piece between such units is
// kept. Ignoring case, a line holds a substring that folds as a literal
// does under the C++ layer's fold (regexp::fold_case): ASCII letters are
// left to a caseless scan, and each other character of the literal's fold
// class (the Kelvin sign of 'k', the long s of 's', the two cases of 'é')
// makes a literal of its own, while they stay few. Where every pattern is a
// plain literal that the bytes hold whole, they decide a line alone: it
// matches exactly when it holds one of them. Tested by tests/tool
// (byte_search_test, and the tool beside grep).
#ifndef REGEXP_GREP_LINE_LITERALS_HPP
#define REGEXP_GREP_LINE_LITERALS_HPP

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "byte_search.hpp"
#include "regexp.hpp"

namespace grep {

// Most byte literals that one library literal becomes under a caseless
// search; a literal with more keeps its longest part with fewer.
constexpr std::size_t kMostFoldedForms = 16;

struct LineLiterals {
    std::shared_ptr<const ByteSearch> search;  // null: none helps
    bool decide = false;  // a line matches exactly when it holds one
};

// The literals of the patterns' matches. plain[i]: pattern i's text when it
// is nothing but literal characters (PatternSyntax::LiteralText) and may
// match wherever they stand (no -w or -x), else none.
LineLiterals LiteralsOfLines(const std::vector<regexp::Pattern> &patterns,
                             const std::vector<std::optional<std::u16string>> &plain, bool ignoreCase);

// The byte literals of one literal of the library's, as LiteralsOfLines
// makes them: none when it has no byte of its own; whole when they hold
// all of it.
struct ByteForms {
    std::vector<std::string> bytes;
    bool whole = false;
};
ByteForms BytesOf(std::u16string_view literal, bool ignoreCase);

}  // namespace grep

#endif
