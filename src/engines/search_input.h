// What every engine's search is given, and how it reports positions. Texts
// are shorter than 2^31 code units (the guarded allocator's limit for the
// copy a run keeps), so an offset fits 32 bits.
#ifndef REGEXP_ENGINES_SEARCH_INPUT_H
#define REGEXP_ENGINES_SEARCH_INPUT_H

#include <cstddef>
#include <cstdint>

#include "program/folded_program.h"
#include "program/start_finder.h"

// The text (NUL an ordinary character), of which a search reads
// [0, length); the first position at which an attempt may begin, or the
// one at which it begins (anchored); how the candidates are found, and the
// comparison mode. A window that ends before the text does (atTextEnd
// false) holds every way of matching that matters when the match found
// first is known to end at its end: '$' holds at the text's end only.
struct SearchInput {
    const char16_t *text;
    size_t length;
    size_t from;
    const CStartFinder *finder;    // never null; EVERY_POSITION: every position
    const CFoldedProgram *folded;  // null: exact comparisons; else Ignore Case
    bool pastLineFeeds;            // the search goes on past line feeds
    bool anchored = false;         // the attempt at from alone
    bool atTextEnd = true;         // length is the text's end
};

// Positions of a match as offsets into the text: slot 2i and 2i+1 hold the
// begin and end of pair i, where pair 0 is the whole match and pair g+1 is
// group g; kUnset stands for a half not recorded.
constexpr uint32_t kUnset = UINT32_MAX;

// Where a group matched, as pointers: [begin, end); both null when the group
// took no part in the match.
struct CapturePair {
    const char16_t *begin;
    const char16_t *end;
};

#endif
