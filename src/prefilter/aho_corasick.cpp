// The Aho-Corasick automaton of a large set of literals; see aho_corasick.h.
#include "prefilter/aho_corasick.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "util/diagnostics.h"
#include "util/grow_array.h"

namespace {

// Literals of one node at one level of the trie's construction:
// literals[begin, end) of that level have the node's string as a prefix.
struct Group {
    uint32_t node;
    uint32_t begin;
    uint32_t end;
};

template <typename T>
T *AllocArray(size_t count) {
    if (count > SIZE_MAX / sizeof(T))
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    return static_cast<T *>(MemAlloc(count * sizeof(T)));
}

}  // namespace

bool CAhoCorasick::Build(const LiteralRef *literals, uint32_t count, bool ignoreCase) {
    RE_CHECK(count >= 1);
    m_ignoreCase = ignoreCase;
    if (ignoreCase) {
        // A question about one character of each block fills it: Find then
        // allocates nothing.
        for (uint32_t c = 0; c <= 0xFFFF; c += CCaseFold::kBlock)
            caseFold(char16_t(c));
        bool holdsNul = false;
        for (uint32_t i = 0; i < count && !holdsNul; ++i)
            holdsNul = std::find(literals[i].chars, literals[i].chars + literals[i].length, u'\0') !=
                       literals[i].chars + literals[i].length;
        const char16_t nulFold = caseFold(0);
        for (uint32_t c = 1; holdsNul && c <= 0xFFFF; ++c)
            if (caseFold(char16_t(c)) == nulFold)
                return false;
    }
    size_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        RE_CHECK(literals[i].length >= 1);
        total += literals[i].length;
    }
    // Node numbers are 32 bits wide.
    if (total >= UINT32_MAX - 1)
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    BuildTrie(literals, count, total);
    LinkFailures();
    return true;
}

void CAhoCorasick::BuildTrie(const LiteralRef *literals, uint32_t count, size_t total) {
    // At most one node per character, the root, and the closing node.
    MemBlock<Node> nodes(AllocArray<Node>(total + 2));
    MemBlock<char16_t> keys(AllocArray<char16_t>(total + 1));
    MemBlock<uint32_t> rootChildren(AllocArray<uint32_t>(65536));
    std::memset(rootChildren.Get(), 0, 65536 * sizeof(uint32_t));
    // Each level's literals, grouped by the node they have reached, the
    // groups in the order of their nodes.
    MemBlock<uint32_t> level(AllocArray<uint32_t>(count)), nextLevel(AllocArray<uint32_t>(count));
    MemBlock<uint64_t> sortKeys(AllocArray<uint64_t>(count));
    GrowArray<Group> groups, nextGroups;
    for (uint32_t i = 0; i < count; ++i)
        level[i] = i;
    groups.Push(Group{0, 0, count});
    keys[0] = 0;
    nodes[0] = Node{kNone, 0, 0, 0, kNone, kNone};
    uint32_t nodeCount = 1;
    for (uint32_t depth = 0; groups.Size() > 0; ++depth) {
        uint32_t nextSize = 0;
        nextGroups.Clear();
        for (size_t g = 0; g < groups.Size(); ++g) {
            const Group group = groups[g];
            // The group's literals by their key at this depth, then by priority.
            uint64_t *sorted = sortKeys.Get();
            const uint32_t size = group.end - group.begin;
            for (uint32_t j = 0; j < size; ++j) {
                const uint32_t literal = level[group.begin + j];
                sorted[j] = uint64_t(Key(literals[literal].chars[depth])) << 32 | literal;
            }
            std::sort(sorted, sorted + size);
            nodes[group.node].firstChild = nodeCount;
            for (uint32_t j = 0; j < size;) {
                const char16_t key = char16_t(sorted[j] >> 32);
                const uint32_t child = nodeCount++;
                keys[child] = key;
                nodes[child] = Node{kNone, 0, 0, depth + 1, kNone, kNone};
                if (group.node == 0)
                    rootChildren[key] = child;
                const uint32_t begin = nextSize;
                for (; j < size && char16_t(sorted[j] >> 32) == key; ++j) {
                    const uint32_t literal = uint32_t(sorted[j]);
                    if (literals[literal].length > depth + 1)
                        nextLevel[nextSize++] = literal;
                    else if (nodes[child].literal == kNone)
                        nodes[child].literal = literal;
                }
                if (nextSize > begin)
                    nextGroups.Push(Group{child, begin, nextSize});
            }
        }
        groups.Swap(nextGroups);
        std::swap(level, nextLevel);
    }
    // A leaf's children are the empty range at the next node's first child.
    nodes[nodeCount].firstChild = nodeCount;
    for (uint32_t v = nodeCount; v-- > 0;)
        if (nodes[v].firstChild == kNone)
            nodes[v].firstChild = nodes[v + 1].firstChild;
    m_nodes = std::move(nodes);
    m_keys = std::move(keys);
    m_rootChildren = std::move(rootChildren);
    m_nodeCount = nodeCount;
}

uint32_t CAhoCorasick::Child(uint32_t node, char16_t key) const {
    const char16_t *first = m_keys.Get() + m_nodes[node].firstChild;
    const char16_t *last = m_keys.Get() + m_nodes[node + 1].firstChild;
    const char16_t *at = std::lower_bound(first, last, key);
    return at != last && *at == key ? uint32_t(at - m_keys.Get()) : 0;
}

void CAhoCorasick::LinkFailures() {
    Node *nodes = m_nodes.Get();
    // Breadth first: a node's failure link is shallower, so linked before it.
    for (uint32_t parent = 0; parent < m_nodeCount; ++parent)
        for (uint32_t child = nodes[parent].firstChild; child < nodes[parent + 1].firstChild; ++child) {
            uint32_t fail = 0;
            if (parent != 0) {
                const char16_t key = m_keys[child];
                uint32_t state = nodes[parent].fail;
                while (state != 0 && !(fail = Child(state, key)))
                    state = nodes[state].fail;
                if (state == 0)
                    fail = m_rootChildren[key];
            }
            nodes[child].fail = fail;
            nodes[child].output = nodes[child].literal != kNone ? child : nodes[fail].output;
        }
    // Children come after their parent.
    for (uint32_t v = m_nodeCount; v-- > 0;) {
        uint32_t first = nodes[v].literal;
        for (uint32_t child = nodes[v].firstChild; child < nodes[v + 1].firstChild; ++child)
            first = std::min(first, nodes[child].firstBelow);
        nodes[v].firstBelow = first;
    }
}

size_t CAhoCorasick::Find(const char16_t *text, size_t from, size_t end, uint32_t *which) const {
    const Node *nodes = m_nodes.Get();
    const uint32_t *rootChildren = m_rootChildren.Get();
    size_t bestStart = kNotFound;
    uint32_t bestLiteral = kNone;
    uint32_t node = 0;
    for (size_t p = from; p < end; ++p) {
        const char16_t key = Key(text[p]);
        if (node != 0) {
            uint32_t next;
            while (!(next = Child(node, key)) && (node = nodes[node].fail) != 0) {
            }
            node = next ? next : rootChildren[key];
        } else {
            node = rootChildren[key];
        }
        if (const uint32_t output = nodes[node].output) {
            const size_t start = p + 1 - nodes[output].depth;
            const uint32_t literal = nodes[output].literal;
            if (start < bestStart || (start == bestStart && literal < bestLiteral))
                bestStart = start, bestLiteral = literal;
        }
        if (bestStart != kNotFound) {
            // No literal can start before bestStart any more, nor at it with
            // a higher priority.
            const size_t nodeStart = p + 1 - nodes[node].depth;
            if (nodeStart > bestStart || (nodeStart == bestStart && nodes[node].firstBelow >= bestLiteral))
                break;
        }
    }
    if (which && bestStart != kNotFound)
        *which = bestLiteral;
    return bestStart;
}
