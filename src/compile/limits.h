// Fixed limits of the compiler, and the memory budget of an automaton that
// the node and string caps follow from. A pattern that passes one fails with
// REE_NOMEMORY and its message, as an exhausted resource.
#ifndef REGEXP_COMPILE_LIMITS_H
#define REGEXP_COMPILE_LIMITS_H

#include <cstdint>

#include "automaton/nodes.h"

// Deepest nesting of groups. The parser keeps a level of about 120 bytes
// for each open group in one block; the machine stack does not grow with it.
constexpr int32_t kMaxGroupDepth = 1000;

// Most groups in one pattern: group numbers are 16-bit signed.
constexpr int32_t kMaxGroups = 32767;

// Memory that the blocks of one automaton may take: its nodes, their table
// and their strings. Repetition copies its atom, so a short pattern can ask
// for millions of nodes; the two caps below keep every automaton within this
// budget, and a pattern that would pass one fails at once, before the copies
// are made. The caps leave room for any single-character atom with any
// bound, groups around it included: '(a){0,65535}' makes 327,677 nodes.
constexpr uint64_t kAutomatonBudget = uint64_t(64) << 20;

// Most nodes in one automaton.
constexpr uint32_t kMaxNodes = 400000;

// Most characters in the strings of one automaton's nodes (literal runs,
// sets, classes). Every copy of a repeated set owns its own string, so a
// short pattern over a long class could otherwise ask for gigabytes.
constexpr uint64_t kMaxStringUnits = uint64_t(1) << 22;

// The most one node can cost: the largest node class in its guarded block,
// its string's block header and terminator, and three table slots (a doubled
// array is at most half empty, and while it grows the old one is still held).
constexpr uint64_t kMostNodeBytes = sizeof(CSetNode) + 8 + (8 + sizeof(char16_t)) + 3 * sizeof(CNode *);
static_assert(kMaxNodes * kMostNodeBytes + kMaxStringUnits * sizeof(char16_t) <= kAutomatonBudget,
              "the caps keep every automaton within its budget");

// Largest bound of a quantifier: bounds are 16-bit.
constexpr int32_t kMaxBound = 65535;

// A bound of this value means "no upper limit".
constexpr int32_t kUnbounded = 32767;

#endif
