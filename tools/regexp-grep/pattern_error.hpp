// PatternErrorReport: what regexp-grep says of a pattern that the library
// refused: the library's message, the pattern, and a caret under the
// character at fault. The library tells where it stopped reading; for an
// unexpected character and a bad hexadecimal digit that is just past the
// character at fault, which the caret then points at. A set left open
// after a range's '-' ('[a-') is reported as the set without its end that
// it is. The message is the C++ layer's (which says when a pattern is too
// large for the library's limits).
// Tested by tests/tool.
#ifndef REGEXP_GREP_PATTERN_ERROR_HPP
#define REGEXP_GREP_PATTERN_ERROR_HPP

#include <string>
#include <string_view>

#include "pattern_syntax.hpp"
#include "regexp.hpp"

namespace grep {

// "bad pattern: MESSAGE\n  PATTERN\n  ^\n" (the caret line only when the library names a place).
std::string PatternErrorReport(std::u16string_view pattern, const regexp::Error &error, const PatternSyntax &syntax);

}  // namespace grep

#endif
