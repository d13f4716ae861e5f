// The required character of a program: a character that every match
// consumes, because an instruction that takes exactly that character (a
// single character, or one of a literal run's, compared exactly) lies on
// every way from the start to acceptance; and likewise the required literal
// run. Without Ignore Case a text that does not hold it anywhere cannot
// match, which one scan of the text shows.
#ifndef REGEXP_PROGRAM_REQUIRED_CHAR_H
#define REGEXP_PROGRAM_REQUIRED_CHAR_H

#include <cstdint>

#include "program/program.h"

constexpr int32_t kNoRequiredChar = -1;

// Larger programs are not examined: the test walks the program once per
// candidate instruction.
constexpr uint32_t kRequiredCharMaxInsts = 256;

// The required character of program, or kNoRequiredChar. Later instructions
// (nearer acceptance) are tried first. Allocates nothing.
int32_t FindRequiredChar(const CProgram &program);

// The longest literal run of two characters or more on every way to
// acceptance (its instruction), or 0: a text without it cannot match either.
// Allocates nothing.
uint32_t FindRequiredLiteral(const CProgram &program);

#endif
