// The longest match of a program: the most characters that any way from
// the entry to acceptance consumes, or kUnboundedMatch where a way can go round
// a loop. Where it equals the least (the entry's minimum length), every
// match has that length, and a match's end tells where it begins. Tested in
// tests/match (shortcuts).
#ifndef REGEXP_PROGRAM_LONGEST_MATCH_H
#define REGEXP_PROGRAM_LONGEST_MATCH_H

#include <cstdint>

#include "program/program.h"

constexpr int64_t kUnboundedMatch = -1;

// The longest match from the program's entry; may raise REE_NOMEMORY.
int64_t LongestMatch(const CProgram &program);

#endif
