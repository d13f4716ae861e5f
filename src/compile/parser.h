// The compiler: pattern text to automaton nodes, with no syntax tree in
// between. Each parsing step appends its nodes to the automaton's table and
// leaves its fragment in the table's entry and exit registers (exit's
// successor still null); an empty fragment has a null entry. Errors are
// raised, never returned. Groups nest through an explicit stack of levels in
// a guarded block, so the machine stack a compile takes does not grow with
// the pattern.
#ifndef REGEXP_COMPILE_PARSER_H
#define REGEXP_COMPILE_PARSER_H

#include <cstddef>
#include <cstdint>

#include "automaton/automaton.h"
#include "compile/compile_state.h"

// Compiles pattern into a new automaton: anchoring, the final minimum
// length pass, the group count. The compile state is the call's own, so
// compiles may run on several threads at once. When a pattern error is
// raised and errorOffset is given, it receives the offset at which reading
// stopped.
void Compile(CAutomaton &automaton, const char16_t *pattern, size_t *errorOffset = nullptr);

// Parses the atom at the cursor into the registers and returns true. At a
// group it reads the '(' alone, builds nothing and returns false: the
// caller parses the group.
bool ParseAtom(CCompState &state, CAutomaton &automaton);

// Reads a set body up to and including its closing character. Without a
// buffer it only counts; returns the number of members plus one.
size_t ParseSet(CCompState &state, char16_t *buffer);

#endif
