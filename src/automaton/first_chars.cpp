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
    switch (node->m_class) {
    case NodeClass::Char:
        Add(bitmap, static_cast<const CCharNode *>(node)->m_ch);
        return true;
    case NodeClass::Lits:
        Add(bitmap, static_cast<const CLitsNode *>(node)->m_pStr[0]);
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
    // Eight bytes at a time: most of the bitmap is empty, and a compile pays
    // for every byte looked at.
    char16_t single = 0;
    for (uint32_t at = 0; at < kBytes; at += 8) {
        uint64_t word;
        std::memcpy(&word, bitmap + at, sizeof word);
        if (!word)
            continue;
        for (uint32_t c = 8 * at; c < 8 * (at + 8); ++c) {
            if (c == 0 || c == u'\n' || !Contains(bitmap, static_cast<char16_t>(c)))
                continue;
            if (single)
                return 0;
            single = static_cast<char16_t>(c);
        }
    }
    return single;
}
