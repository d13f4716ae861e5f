// Node construction details that are not inline: string ownership, the
// length of a literal, the exact membership test of sets. Tested through the automaton and compiler tests.
#include "automaton/nodes.h"

#include "util/memory.h"
#include "util/wstr.h"

CStringNode::~CStringNode() {
    MemFree(m_pStr);
}

CLitsNode::CLitsNode(char16_t *str)
    : CStringNode(NodeClass::Lits, str), m_length(str ? static_cast<int>(WStrLen(str)) : 0) {}

CSetNode::CSetNode(NodeClass cls, char16_t *members) : CStringNode(cls, members), m_lowPage{} {
    m_lowPage[0] = 1;  // character 0: the string's terminator
    for (const char16_t *m = members; *m; ++m)
        if (*m < 256)
            m_lowPage[*m >> 3] |= static_cast<uint8_t>(1u << (*m & 7));
}

bool CSetNode::Contains(char16_t c) const {
    if (c < 256)
        return m_lowPage[c >> 3] & (1u << (c & 7));
    return WStrChr(m_pStr, c) != nullptr;
}
