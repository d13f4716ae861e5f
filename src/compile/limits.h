// Fixed limits of the compiler. A pattern that passes one fails with
// REE_NOMEMORY and its message, as an exhausted resource.
#ifndef REGEXP_COMPILE_LIMITS_H
#define REGEXP_COMPILE_LIMITS_H

#include <cstdint>

// Deepest nesting of groups. The parser recurses once per level; this keeps
// the deepest pattern well inside a 1 MB thread stack.
constexpr int32_t kMaxGroupDepth = 1000;

// Most groups in one pattern: group numbers are 16-bit signed.
constexpr int32_t kMaxGroups = 32767;

// Most nodes in one automaton. Repetition copies its atom, so a short
// pattern can ask for millions of nodes. The node table grows by a fixed
// step, so building n nodes costs n * n / 24 pointer copies; at this cap a
// compile takes about a fifth of a second.
constexpr uint32_t kMaxNodes = 40000;

// Most characters in the strings of one automaton's nodes (literal runs,
// sets, classes). Every copy of a repeated set owns its own string, so a
// short pattern over a long class could otherwise ask for gigabytes.
constexpr uint64_t kMaxStringUnits = uint64_t(1) << 22;

// Largest bound of a quantifier: bounds are 16-bit.
constexpr int32_t kMaxBound = 65535;

// A bound of this value means "no upper limit".
constexpr int32_t kUnbounded = 32767;

#endif
