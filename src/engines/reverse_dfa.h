// The reverse lazy DFA: from where a match ends back to where the leftmost
// match that ends there begins. A state is the set of positions that may
// have consumed the character before, walking the program backwards; a
// transition is tagged where an attempt may begin, and the scan goes on to
// the least such position. Tested through every engine (tests/match,
// tests/differential).
#ifndef REGEXP_ENGINES_REVERSE_DFA_H
#define REGEXP_ENGINES_REVERSE_DFA_H

#include <cstddef>
#include <cstdint>

#include "engines/dfa_cache.h"
#include "engines/dfa_program.h"
#include "engines/forward_dfa.h"

// The least s in [from, end] such that the pattern matches text[s, end),
// with '^' holding at position 0 only and '$' at length only (*start), or
// NO_MATCH; GAVE_UP when the cache kept clearing. With `before` an
// instruction other than acceptance (0), the part of the pattern before it
// matches text[s, end) instead (a cache serves one `before`); *reached, when
// asked, is the least position the scan read back to.
DfaAnswer FindMatchStart(const CDfaProgram &program, CDfaCache &cache, const char16_t *text, size_t length,
                         size_t from, size_t end, size_t *start, uint32_t before = 0, size_t *reached = nullptr);

#endif
