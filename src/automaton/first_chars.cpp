// Building the first-character filter: a walk over the zero-width nodes
// from the entry, collecting the characters that the first consuming nodes
// accept (exact comparison: the filter is used only without Ignore Case).
#include "automaton/first_chars.h"

#include <cstring>

#include "util/memory.h"

namespace {

void Add(uint8_t *bitmap, char16_t c) {
    bitmap[c >> 3] |= static_cast<uint8_t>(1u << (c & 7));
}

void AddAll(uint8_t *bitmap, const char16_t *s) {
    for (; *s; ++s)
        Add(bitmap, *s);
}

// Adds what node accepts as a first character and returns true, or returns
// false when node consumes nothing (its successors follow) and sets
// *unbounded when any character could come first.
bool AddFirst(uint8_t *bitmap, const CNode *node, bool *unbounded) {
    if (auto *ch = dynamic_cast<const CCharNode *>(node)) {
        Add(bitmap, ch->m_ch);
    } else if (auto *lits = dynamic_cast<const CLitsNode *>(node)) {
        Add(bitmap, lits->m_pStr[0]);
    } else if (auto *set = dynamic_cast<const CInclSetNode *>(node)) {
        AddAll(bitmap, set->m_pStr);
    } else if (auto *excluded = dynamic_cast<const CExclSetNode *>(node)) {
        uint8_t members[CFirstChars::kBytes] = {};
        AddAll(members, excluded->m_pStr);
        for (uint32_t i = 0; i < CFirstChars::kBytes; ++i)
            bitmap[i] |= static_cast<uint8_t>(~members[i]);
    } else if (dynamic_cast<const CAnyNode *>(node)) {
        *unbounded = true;
    } else {
        return false;
    }
    return true;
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
        Add(bitmap, 0);
        Add(bitmap, u'\n');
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
            if (auto *fork = dynamic_cast<CForkNode *>(node))
                todo[pending++] = fork->m_pAlt;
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
