// Finding the required character; see required_char.h. Tested through the
// matcher's tests of patterns whose text lacks a required character.
#include "automaton/required_char.h"

namespace {

// The character that node accepts and nothing else, or kNoRequiredChar.
int32_t OnlyCharacter(const CNode *node) {
    if (node->m_class == NodeClass::Char)
        return static_cast<const CCharNode *>(node)->m_ch;
    if (node->m_class == NodeClass::Lits) {
        const char16_t *last = static_cast<const CLitsNode *>(node)->m_pStr;
        while (last[1])
            ++last;
        return *last;
    }
    return kNoRequiredChar;
}

// True when acceptance can be reached from start without passing avoided.
bool AcceptsAround(const CNode *start, const CNode *avoided, uint32_t count) {
    bool visited[kRequiredCharMaxNodes + 1] = {};
    const CNode *todo[2 * kRequiredCharMaxNodes + 2];
    uint32_t pending = 0;
    todo[pending++] = start;
    while (pending > 0) {
        const CNode *node = todo[--pending];
        if (!node)
            return true;
        if (node == avoided || uint32_t(node->m_index) > count || visited[node->m_index])
            continue;
        visited[node->m_index] = true;
        todo[pending++] = node->m_pNext;
        if (node->m_class == NodeClass::Fork)
            todo[pending++] = static_cast<const CForkNode *>(node)->m_pAlt;
    }
    return false;
}

}  // namespace

int32_t FindRequiredChar(const CNodeTable &nodes) {
    uint32_t count = nodes.GetCount();
    if (count > kRequiredCharMaxNodes)
        return kNoRequiredChar;
    for (uint32_t i = count; i > 0; --i) {
        const CNode *candidate = nodes.m_ppNodes[i - 1];
        int32_t c = OnlyCharacter(candidate);
        if (c != kNoRequiredChar && !AcceptsAround(nodes.GetStart(), candidate, count))
            return c;
    }
    return kNoRequiredChar;
}
