// The forward lazy DFA: from a start position to where the leftmost-first
// match ends, one table step per character. A state is the list of the
// program's positions alive after the characters read, in priority order
// (the order in which a backtracking matcher would try them), with the
// search's step last: when a way reaches acceptance, everything behind it
// goes, so that the last match the scan meets is the one the backtracker
// finds first. The attempt that begins at a position comes behind a marker,
// so that a state with nothing before the marker is idle: no attempt that
// began earlier is alive. Tested through every engine (tests/match,
// tests/differential).
#ifndef REGEXP_ENGINES_FORWARD_DFA_H
#define REGEXP_ENGINES_FORWARD_DFA_H

#include <cstddef>
#include <cstdint>

#include "engines/dfa_cache.h"
#include "engines/dfa_program.h"
#include "program/start_finder.h"

enum class DfaAnswer : uint8_t { NO_MATCH, MATCH, GAVE_UP };

// The search: the text (length code units), the first position at which a
// match may begin, whether the search goes on past line feeds, and the
// finder by which the scan skips the positions where no match can begin.
struct DfaSearch {
    const char16_t *text;
    size_t length;
    size_t from;
    bool pastLineFeeds;
    const CStartFinder *finder;
};

// With MATCH, *end is where the leftmost-first match that begins at or
// after search.from ends. With GAVE_UP (the cache kept clearing), *resume is
// the last position at or after from at which no attempt was under way:
// the other engines may begin there and find the same match.
DfaAnswer FindMatchEnd(const CDfaProgram &program, CDfaCache &cache, const DfaSearch &search, size_t *end,
                       size_t *resume);

#endif
