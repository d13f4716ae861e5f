// How a differential case is shown when the two sides disagree: pattern,
// syntax, options and text, with backslashes and quotes escaped and other
// characters outside printable ASCII written as \x{hex}.
#ifndef REGEXP_TESTS_DIFFERENTIAL_CASE_DESCRIPTION_H
#define REGEXP_TESTS_DIFFERENTIAL_CASE_DESCRIPTION_H

#include <string>
#include <string_view>

#include "pattern_generator.h"

namespace differential {

// The characters in printable ASCII.
std::string Escaped(std::u16string_view text);

std::string DescribeCase(const Case &c, std::u16string_view text);

}  // namespace differential

#endif
