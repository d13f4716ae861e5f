// Scans of the host's text, in blocks of eight characters where the
// processor allows it (SSE2) and one character at a time elsewhere: its
// length, which a run measures once (on long texts a pass of its own), and
// whether it holds a given character.
#ifndef REGEXP_MATCH_TEXT_LENGTH_H
#define REGEXP_MATCH_TEXT_LENGTH_H

#include <cstddef>

// Number of characters before the NUL.
size_t TextLength(const char16_t *text);

// True when c stands anywhere in [p, end).
bool TextHolds(const char16_t *p, const char16_t *end, char16_t c);

#endif
