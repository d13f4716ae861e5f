// The required character of an automaton: a character that every match
// consumes, because a node that accepts exactly that character (a single
// character, or one of a literal run's, compared exactly) lies on every way
// from the start to acceptance. Without Ignore Case a text that does not
// hold it anywhere cannot match, which one scan of the text shows.
#ifndef REGEXP_AUTOMATON_REQUIRED_CHAR_H
#define REGEXP_AUTOMATON_REQUIRED_CHAR_H

#include <cstdint>

#include "automaton/node_table.h"

constexpr int32_t kNoRequiredChar = -1;
constexpr int32_t kRequiredCharUnknown = -2;

// Automata with more nodes are not examined: the test walks the automaton
// once per candidate node.
constexpr uint32_t kRequiredCharMaxNodes = 256;

// The required character of the finished automaton in nodes, or
// kNoRequiredChar. Later nodes are tried first. Allocates nothing, so the
// first match run can look for it.
int32_t FindRequiredChar(const CNodeTable &nodes);

#endif
