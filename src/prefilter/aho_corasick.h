// A large set of literals found by an Aho-Corasick automaton with
// leftmost-first answers: the trie of the literals (under Ignore Case of
// their folds, which the text is folded to as it is read) with a failure link
// from each node to the longest proper suffix of its string that is also in
// the trie. The nodes are numbered breadth first, so the children of a node
// are contiguous, sorted by key, and a failure link leads to a smaller
// number. Built level by level, each node's literals sorted by their next
// key (a stable radix sort), in time linear in the total length. The first
// nodes, as many as kDenseBudget holds, have a full row of transitions by
// key class (each key the literals use is a class, every other key one more),
// so that most steps are one look-up; the others step through their children
// and failure links. The search keeps the leftmost start found and goes on
// only while a literal may still start before it, or at it with a higher
// priority. Tested in tests/prefilter.
#ifndef REGEXP_PREFILTER_AHO_CORASICK_H
#define REGEXP_PREFILTER_AHO_CORASICK_H

#include "prefilter/literal_searcher.h"
#include "util/case_fold.h"
#include "util/memory.h"

class CAhoCorasick final : public CLiteralFinder {
public:
    // Builds the automaton; false (nothing kept) under Ignore Case when a
    // literal holds NUL and a character other than NUL folds like NUL, for
    // the literal's NUL takes NUL alone. May raise REE_NOMEMORY.
    bool Build(const LiteralRef *literals, uint32_t count, bool ignoreCase);

    size_t Find(const char16_t *text, size_t from, size_t end, uint32_t *which) const override;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // The bit of a transition that tells that a literal ends at its node;
    // node numbers stay below it.
    static constexpr uint32_t kOutput = 1u << 31;

    struct Node {
        uint32_t firstChild;  // the children are [firstChild, next node's firstChild)
        uint32_t fail;        // the longest proper suffix in the trie; the root for the root
        uint32_t output;      // the deepest node on the failure chain from here (this one included) that ends a literal; 0 if none
        uint32_t depth;
        uint32_t literal;     // the first literal in priority order that ends here, or kNone
        uint32_t firstBelow;  // the first literal in priority order that ends here or below
    };

    // Bytes of the full rows of transitions.
    static constexpr size_t kDenseBudget = 1 << 20;

    char16_t Key(char16_t c) const { return m_ignoreCase ? caseFold(c) : c; }
    // The child of node by key, or 0.
    uint32_t Child(uint32_t node, char16_t key) const;
    // Where node goes by key, with kOutput set when a literal ends there:
    // by its row, or through its children and failure links to a node with
    // a row.
    uint32_t Next(uint32_t node, char16_t key) const {
        for (; node >= m_rowCount; node = m_nodes[node].fail)
            if (const uint32_t child = Child(node, key))
                return child | (m_nodes[child].output ? kOutput : 0);
        return m_rows[(size_t(node) << m_rowShift) + m_classes[key]];
    }
    // Lays out the trie breadth first; classes its keys and sizes the rows;
    // links each node and fills the rows.
    void BuildTrie(const LiteralRef *literals, uint32_t count, size_t total);
    void ClassifyKeys();
    void LinkFailures();
    // The row of a node whose failure link has its row already and whose
    // children are linked.
    void FillRow(uint32_t node);

    MemBlock<Node> m_nodes;        // m_nodeCount of them and a last one that closes the children of the others
    MemBlock<char16_t> m_keys;     // the key on the edge into each node
    MemBlock<uint16_t> m_classes;  // the class of each of the 65536 keys
    MemBlock<uint32_t> m_rows;     // node n < m_rowCount goes by class c to m_rows[(n << m_rowShift) + c], with kOutput
    uint32_t m_nodeCount = 0;
    uint32_t m_rowShift = 0;       // a row holds 2^m_rowShift entries, at least one per class (a shift is quicker than a product)
    uint32_t m_rowCount = 0;
    bool m_ignoreCase = false;
};

#endif
