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

// Sorts items (key << 32 | literal, the literals rising) by key, stably:
// by insertion while they are few, else by the key's two bytes, low then
// high, through scratch (as many items).
void SortByKey(uint64_t *items, uint32_t count, uint64_t *scratch) {
    if (count < 64) {
        for (uint32_t i = 1; i < count; ++i) {
            const uint64_t item = items[i];
            uint32_t j = i;
            for (; j > 0 && items[j - 1] > item; --j)
                items[j] = items[j - 1];
            items[j] = item;
        }
        return;
    }
    for (uint32_t shift = 32; shift <= 40; shift += 8) {
        uint32_t starts[257] = {};
        for (uint32_t i = 0; i < count; ++i)
            ++starts[((items[i] >> shift) & 0xFF) + 1];
        for (uint32_t b = 1; b <= 256; ++b)
            starts[b] += starts[b - 1];
        for (uint32_t i = 0; i < count; ++i)
            scratch[starts[(items[i] >> shift) & 0xFF]++] = items[i];
        std::swap(items, scratch);
    }
}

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
    // Node numbers stay below kOutput.
    if (total >= kOutput - 1)
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    BuildTrie(literals, count, total);
    ClassifyKeys();
    LinkFailures();
    return true;
}

void CAhoCorasick::BuildTrie(const LiteralRef *literals, uint32_t count, size_t total) {
    // The keys of every literal, one after another: the levels read them
    // from one block rather than from wherever the literals lie.
    MemBlock<char16_t> literalKeys(AllocArray<char16_t>(total));
    MemBlock<uint32_t> starts(AllocArray<uint32_t>(size_t(count) + 1));
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        starts[i] = at;
        for (uint32_t k = 0; k < literals[i].length; ++k)
            literalKeys[at++] = Key(literals[i].chars[k]);
    }
    starts[count] = at;
    // At most one node per character, the root, and the closing node.
    MemBlock<Node> nodes(AllocArray<Node>(total + 2));
    MemBlock<char16_t> keys(AllocArray<char16_t>(total + 1));
    // Each level's literals, grouped by the node they have reached, the
    // groups in the order of their nodes.
    MemBlock<uint32_t> level(AllocArray<uint32_t>(count)), nextLevel(AllocArray<uint32_t>(count));
    MemBlock<uint64_t> sortKeys(AllocArray<uint64_t>(count)), scratch(AllocArray<uint64_t>(count));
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
            // The group's literals by their key at this depth, then by
            // priority, as they come.
            uint64_t *sorted = sortKeys.Get();
            const uint32_t size = group.end - group.begin;
            for (uint32_t j = 0; j < size; ++j) {
                const uint32_t literal = level[group.begin + j];
                sorted[j] = uint64_t(literalKeys[starts[literal] + depth]) << 32 | literal;
            }
            SortByKey(sorted, size, scratch.Get());
            nodes[group.node].firstChild = nodeCount;
            for (uint32_t j = 0; j < size;) {
                const char16_t key = char16_t(sorted[j] >> 32);
                const uint32_t child = nodeCount++;
                keys[child] = key;
                nodes[child] = Node{kNone, 0, 0, depth + 1, kNone, kNone};
                const uint32_t begin = nextSize;
                for (; j < size && char16_t(sorted[j] >> 32) == key; ++j) {
                    const uint32_t literal = uint32_t(sorted[j]);
                    if (starts[literal + 1] - starts[literal] > depth + 1)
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
    m_nodeCount = nodeCount;
}

uint32_t CAhoCorasick::Child(uint32_t node, char16_t key) const {
    const char16_t *first = m_keys.Get() + m_nodes[node].firstChild;
    const char16_t *last = m_keys.Get() + m_nodes[node + 1].firstChild;
    const char16_t *at = std::lower_bound(first, last, key);
    return at != last && *at == key ? uint32_t(at - m_keys.Get()) : 0;
}

void CAhoCorasick::ClassifyKeys() {
    // The keys the literals use, each a class in the order of the keys, and
    // one more class for the others if there are any.
    MemBlock<uint16_t> classes(AllocArray<uint16_t>(65536));
    std::memset(classes.Get(), 0, 65536 * sizeof(uint16_t));
    uint32_t used = 0;
    for (uint32_t v = 1; v < m_nodeCount; ++v)
        if (!classes[m_keys[v]])
            classes[m_keys[v]] = 1, ++used;
    for (uint32_t key = 0, next = 0; key <= 0xFFFF; ++key)
        classes[key] = uint16_t(classes[key] ? next++ : used);
    const uint32_t classCount = used < 65536 ? used + 1 : used;
    uint32_t rowShift = 0;
    while ((1u << rowShift) < classCount)
        ++rowShift;
    const size_t rowSize = size_t(1) << rowShift;
    m_rowCount = uint32_t(std::min<size_t>(m_nodeCount, std::max<size_t>(1, kDenseBudget / (rowSize * sizeof(uint32_t)))));
    m_rows.Reset(AllocArray<uint32_t>(m_rowCount * rowSize));
    m_classes = std::move(classes);
    m_rowShift = rowShift;
}

void CAhoCorasick::FillRow(uint32_t node) {
    const Node *nodes = m_nodes.Get();
    const size_t rowSize = size_t(1) << m_rowShift;
    uint32_t *row = m_rows.Get() + node * rowSize;
    // A node goes by a class without a child where its failure link goes.
    if (node == 0)
        std::memset(row, 0, rowSize * sizeof(uint32_t));
    else
        std::memcpy(row, m_rows.Get() + nodes[node].fail * rowSize, rowSize * sizeof(uint32_t));
    for (uint32_t child = nodes[node].firstChild; child < nodes[node + 1].firstChild; ++child)
        row[m_classes[m_keys[child]]] = child | (nodes[child].output ? kOutput : 0);
}

void CAhoCorasick::LinkFailures() {
    Node *nodes = m_nodes.Get();
    // Breadth first: a node's failure link is shallower, so linked (and
    // given its row) before it; the failure link of a parent's child is
    // where the parent's failure link goes by the child's key. A node's row
    // is filled once its children are linked, for it tells which of them
    // ends a literal.
    for (uint32_t parent = 0; parent < m_nodeCount; ++parent) {
        for (uint32_t child = nodes[parent].firstChild; child < nodes[parent + 1].firstChild; ++child) {
            const uint32_t fail = parent == 0 ? 0 : Next(nodes[parent].fail, m_keys[child]) & ~kOutput;
            nodes[child].fail = fail;
            nodes[child].output = nodes[child].literal != kNone ? child : nodes[fail].output;
        }
        if (parent < m_rowCount)
            FillRow(parent);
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
    const uint32_t *rows = m_rows.Get();
    const uint16_t *classes = m_classes.Get();
    const uint32_t rowCount = m_rowCount, rowShift = m_rowShift;
    size_t bestStart = kNotFound;
    uint32_t bestLiteral = kNone;
    uint32_t node = 0;
    for (size_t p = from; p < end; ++p) {
        const char16_t key = Key(text[p]);
        const uint32_t next = node < rowCount ? rows[(size_t(node) << rowShift) + classes[key]] : Next(node, key);
        node = next & ~kOutput;
        if (!(next & kOutput) && bestStart == kNotFound)
            continue;
        if (next & kOutput) {
            const uint32_t output = nodes[node].output;
            const size_t start = p + 1 - nodes[output].depth;
            const uint32_t literal = nodes[output].literal;
            if (start < bestStart || (start == bestStart && literal < bestLiteral))
                bestStart = start, bestLiteral = literal;
        }
        // No literal can start before bestStart any more, nor at it with a
        // higher priority.
        const size_t nodeStart = p + 1 - nodes[node].depth;
        if (nodeStart > bestStart || (nodeStart == bestStart && nodes[node].firstBelow >= bestLiteral))
            break;
    }
    if (which && bestStart != kNotFound)
        *which = bestLiteral;
    return bestStart;
}
