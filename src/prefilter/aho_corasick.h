// A large set of literals found by an Aho-Corasick automaton with
// leftmost-first answers: the trie of the literals (under Ignore Case of
// their folds, which the text is folded to as it is read) with a failure link
// from each node to the longest proper suffix of its string that is also in
// the trie. The nodes are numbered breadth first, so the children of a node
// are contiguous, sorted by key; the root's are also in a table of every key.
// Built level by level, each node's literals sorted by their next key, in
// time about linear in the total length. The search keeps the leftmost start
// found and goes on only while a literal may still start before it, or at it
// with a higher priority. Tested in tests/prefilter.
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

    struct Node {
        uint32_t firstChild;  // the children are [firstChild, next node's firstChild)
        uint32_t fail;        // the longest proper suffix in the trie; the root for the root
        uint32_t output;      // the deepest node on the failure chain from here (this one included) that ends a literal; 0 if none
        uint32_t depth;
        uint32_t literal;     // the first literal in priority order that ends here, or kNone
        uint32_t firstBelow;  // the first literal in priority order that ends here or below
    };

    char16_t Key(char16_t c) const { return m_ignoreCase ? caseFold(c) : c; }
    // The child of node (not the root) by key, or 0.
    uint32_t Child(uint32_t node, char16_t key) const;
    // Lays out the trie breadth first, then links each node.
    void BuildTrie(const LiteralRef *literals, uint32_t count, size_t total);
    void LinkFailures();

    MemBlock<Node> m_nodes;            // m_nodeCount of them and a last one that closes the children of the others
    MemBlock<char16_t> m_keys;         // the key on the edge into each node
    MemBlock<uint32_t> m_rootChildren; // the root's child by each of the 65536 keys, or 0
    uint32_t m_nodeCount = 0;
    bool m_ignoreCase = false;
};

#endif
