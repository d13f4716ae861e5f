// Node construction details that are not inline: string ownership and the
// length of a literal. Tested through the automaton and compiler tests.
#include "automaton/nodes.h"

#include "util/memory.h"
#include "util/wstr.h"

CStringNode::~CStringNode() {
    MemFree(m_pStr);
}

CLitsNode::CLitsNode(char16_t *str)
    : CStringNode(NodeClass::Lits, str), m_length(str ? static_cast<int>(WStrLen(str)) : 0) {}
