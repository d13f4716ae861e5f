// Building the first-character filter: a walk over the zero-width nodes
// from the entry, collecting the characters that the first consuming nodes
// accept (exact comparison: the filter is used only without Ignore Case).
#include "automaton/first_chars.h"

#include <cstring>

#include "util/memory.h"

namespace {

void AddAll(uint8_t *bitmap, const char16_t *s) {
    for (; *s; ++s)
        CFirstChars::Add(bitmap, *s);
}

// Adds what node accepts as a first character and returns true, or returns
// false when node consumes nothing (its successors follow) and sets
// *unbounded when any character could come first.
bool AddFirst(uint8_t *bitmap, const CNode *node, bool *unbounded) {
    switch (node->m_class) {
    case NodeClass::Char:
        CFirstChars::Add(bitmap, static_cast<const CCharNode *>(node)->m_ch);
        return true;
    case NodeClass::Lits:
        CFirstChars::Add(bitmap, static_cast<const CLitsNode *>(node)->m_pStr[0]);
        return true;
    case NodeClass::InclSet:
        AddAll(bitmap, static_cast<const CInclSetNode *>(node)->m_pStr);
        return true;
    case NodeClass::ExclSet: {
        uint8_t members[CFirstChars::kBytes] = {};
        AddAll(members, static_cast<const CExclSetNode *>(node)->m_pStr);
        for (uint32_t i = 0; i < CFirstChars::kBytes; ++i)
            bitmap[i] |= static_cast<uint8_t>(~members[i]);
        return true;
    }
    case NodeClass::Any:
        *unbounded = true;
        return true;
    default:
        return false;
    }
}

}  // namespace

uint8_t *CFirstChars::Build(CNode *entry, uint32_t nodeCount) {
    // visited[i]: node with table index i has been walked; todo: nodes to walk.
    size_t slots = size_t(nodeCount) + 1;
    uint8_t *bitmap = static_cast<uint8_t *>(MemAlloc(kBytes));
    uint8_t *visited = nullptr;
    CNode **todo = nullptr;
    bool unbounded = false;
    try {
        visited = static_cast<uint8_t *>(MemAlloc(slots));
        todo = static_cast<CNode **>(MemAlloc(2 * slots * sizeof(CNode *)));
        std::memset(bitmap, 0, kBytes);
        std::memset(visited, 0, slots);
        CFirstChars::Add(bitmap, 0);
        CFirstChars::Add(bitmap, u'\n');
        size_t pending = 0;
        todo[pending++] = entry;
        while (pending > 0 && !unbounded) {
            CNode *node = todo[--pending];
            if (!node) {
                unbounded = true;  // acceptance without a character
                break;
            }
            if (visited[node->m_index])
                continue;
            visited[node->m_index] = 1;
            if (AddFirst(bitmap, node, &unbounded))
                continue;
            todo[pending++] = node->m_pNext;
            if (node->m_class == NodeClass::Fork)
                todo[pending++] = static_cast<CForkNode *>(node)->m_pAlt;
        }
    } catch (...) {
        MemFree(todo);
        MemFree(visited);
        MemFree(bitmap);
        throw;
    }
    MemFree(todo);
    MemFree(visited);
    if (unbounded) {
        MemFree(bitmap);
        return nullptr;
    }
    return bitmap;
}

char16_t CFirstChars::SingleChar(const uint8_t *bitmap) {
    char16_t single = 0;
    bool several = false;
    ForEachChar(bitmap, [&](char16_t c) {
        if (c == 0 || c == u'\n')
            return true;
        several = single != 0;
        single = c;
        return !several;
    });
    return several ? 0 : single;
}
