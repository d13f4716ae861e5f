// Hostile patterns and texts as data: nesting, automaton size, bounds and
// group counts at and past the library's limits, huge literal runs and sets,
// '\x0000', lone surrogates, texts of megabytes, and patterns that are
// exponential for backtracking matchers. Each must fail with its code or
// give its answer while every block comes back. Needs no GoogleTest, so a
// host that loads the library by name (the Windows DLL host) can run the
// same table.
#ifndef REGEXP_TESTS_HOSTILE_HOSTILE_CASES_H
#define REGEXP_TESTS_HOSTILE_HOSTILE_CASES_H

#include <cstdint>
#include <string>
#include <vector>

#include "regexp.h"

namespace hostile {

struct HostileCase {
    std::string name;
    std::u16string pattern;
    std::u16string text;
    uint32_t options;     // RE_SetOptions before compiling
    REE_RETCODE compile;  // REE_OK, or the code RE_NewPattern must fail with
    REE_RETCODE match;    // REE_MATCH or REE_NOMATCH when it compiles
};

// The cases; built on each call (some strings are megabytes long).
std::vector<HostileCase> HostileCases();

// text repeated count times.
std::u16string Repeat(const std::u16string &text, size_t count);

}  // namespace hostile

#endif
