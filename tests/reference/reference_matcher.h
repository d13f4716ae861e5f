// A backtracking matcher over reference trees: the obvious oracle for the
// library's matcher, which must report the match that this one finds first.
#ifndef REGEXP_TESTS_REFERENCE_MATCHER_H
#define REGEXP_TESTS_REFERENCE_MATCHER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "reference_pattern.h"

namespace reference {

// Where a group matched, as offsets into the text; -1 when it did not take part.
struct Capture {
    long begin = -1, end = -1;
    bool operator==(const Capture &o) const { return begin == o.begin && end == o.end; }
};

struct Result {
    // TooLong: the step budget ran out before an answer was found.
    enum Outcome { NoMatch, Match, TooLong } outcome = NoMatch;
    std::vector<Capture> groups;  // groupCount pairs when matched
    Capture whole;                // the whole match, when matched
};

// The host's foldcase as Ignore Case uses it; empty when case counts.
using Fold = std::function<uint32_t(uint32_t)>;

// Runs a compiled pattern (error REE_OK) over the text.
Result MatchReference(const Pattern &pattern, std::u16string_view text, const Fold &fold,
                      size_t stepBudget = 1000000);

}  // namespace reference

#endif
