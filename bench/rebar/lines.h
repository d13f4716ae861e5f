// The lines of a text as the per-line rows of the comparison search them:
// each piece before a line feed, without a carriage return that ends it; a
// text that ends with a line feed has no empty line after it. The splitting
// is part of what is timed, as it is for a user who reads lines. Rust's
// counterpart is count_lines in rust/lib.rs.
#pragma once

#include <cstddef>
#include <string_view>

// Calls matches(line, length) for each line; the number of lines for which
// it returned true.
template <class Char, class Matches>
std::size_t CountMatchingLines(std::basic_string_view<Char> text, Matches&& matches) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(Char('\n'), at);
        if (end == text.npos) end = text.size();
        std::size_t stop = end > at && text[end - 1] == Char('\r') ? end - 1 : end;
        if (matches(text.data() + at, stop - at)) ++count;
        at = end + 1;
    }
    return count;
}
