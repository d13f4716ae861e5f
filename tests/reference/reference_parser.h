// Reads a pattern into the reference tree, raising the same errors with the
// same codes and messages, in the same left-to-right order, as the library's
// compiler. Literal runs are read as the compiler reads them, which decides
// what a special character with several roles stands for.
#ifndef REGEXP_TESTS_REFERENCE_PARSER_H
#define REGEXP_TESTS_REFERENCE_PARSER_H

#include <string_view>

#include "reference_pattern.h"

namespace reference {

Pattern ParseReference(std::u16string_view pattern, const Syntax &syntax);

// The least number of text characters that the node can match.
unsigned MinLength(const Node &node);

}  // namespace reference

#endif
