// Where in a pattern the compiler stopped. The library reports a pattern
// error by code and message only; the compiler reads from left to right, so
// the shortest prefix of the pattern that fails with the same code and
// message ends at the character where it stopped. Tested by tests/tool.
#ifndef REGEXP_GREP_ERROR_POSITION_HPP
#define REGEXP_GREP_ERROR_POSITION_HPP

#include <cstddef>
#include <optional>
#include <string_view>

#include "regexp.hpp"

namespace grep {

// The index (in UTF-16 units) of the character at which compiling `pattern`
// failed with `error`, or nothing when no prefix reproduces it or the
// pattern is too long to probe.
std::optional<std::size_t> FindErrorPosition(regexp::Session &session, std::u16string_view pattern,
                                             const regexp::Error &error);

}  // namespace grep

#endif
