// The length of the host's text, read in blocks of eight characters where
// the processor allows it (SSE2) and one character at a time elsewhere. A
// run measures its text once, and on long texts that is a pass of its own.
#ifndef REGEXP_MATCH_TEXT_LENGTH_H
#define REGEXP_MATCH_TEXT_LENGTH_H

#include <cstddef>

// Number of characters before the NUL.
size_t TextLength(const char16_t *text);

#endif
