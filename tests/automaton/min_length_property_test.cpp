// The minimum-length analysis checked against an independent computation on
// thousands of generated patterns: after compilation every node reachable
// from the start holds the least number of characters on any way from it to
// acceptance (found here by Dijkstra's algorithm over the finished graph), no
// way passes a join node, and the table is numbered 1 to n.
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "automaton/automaton.h"
#include "compile/parser.h"
#include "host.h"
#include "util/memory.h"

namespace {

using host::HostTest;

// A random pattern of nested groups, alternatives, quantifiers and atoms.
class PatternGenerator {
public:
    explicit PatternGenerator(uint32_t seed) : m_random(seed) {}

    // Each further alternative follows with a chance of one in four. The depth is passed on
    // unchanged here and lowered only where Item opens a group, which is what ends the recursion.
    std::u16string Alternation(int depth) {
        std::u16string out = Sequence(depth);
        while (Chance(4))
            out += u"|" + Sequence(depth);
        return out;
    }

private:
    std::u16string Sequence(int depth) {
        std::u16string out;
        // Zero to three items: an alternative, a group or the whole pattern may be empty, so the
        // test has to cope with empty patterns and rejected ones.
        int items = Pick(4);
        for (int i = 0; i < items; ++i)
            out += Item(depth);
        return out;
    }
    std::u16string Item(int depth) {
        static const char16_t *const atoms[] = {u"a",    u"b", u"ab", u".", u"[ab]", u"\\d",
                                                u"xyz", u"c", u"^",  u"$"};
        // Depth 0 makes no more groups. The anchors stand last in the list and are in reach for
        // only one pick in four, so about one plain atom in twenty is an anchor.
        std::u16string atom = depth > 0 && Chance(3) ? u"(" + Alternation(depth - 1) + u")"
                                                     : atoms[Pick(Chance(4) ? 10 : 8)];
        static const char16_t *const quantifiers[] = {u"",      u"",    u"*",     u"+",     u"?",    u"{2}",
                                                      u"{0,2}", u"{1,3}", u"{2,}", u"*?",  u"+?",   u"??",
                                                      u"{0,1}?", u"{3}?"};
        return atom + quantifiers[Pick(14)];
    }
    bool Chance(int oneIn) { return Pick(oneIn) == 0; }
    // The standard fixes the output of mt19937 but not that of its distributions, so the plain
    // remainder gives the same patterns with every library.
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }

    std::mt19937 m_random;
};

// A null entry is kept, because it stands for acceptance.
std::vector<CNode *> Successors(CNode *node) {
    std::vector<CNode *> out{node->m_pNext};
    if (auto *fork = dynamic_cast<CForkNode *>(node))
        out.push_back(fork->m_pAlt);
    return out;
}

// Least characters from each reachable node to acceptance.
std::map<CNode *, int32_t> ShortestToAcceptance(CNode *start) {
    std::set<CNode *> reachable;
    std::vector<CNode *> pending{start};
    std::map<CNode *, std::vector<CNode *>> predecessors;
    while (!pending.empty()) {
        CNode *node = pending.back();
        pending.pop_back();
        // A node is expanded once, at its first visit. This ends the walk on loops and records
        // each edge once among the predecessors.
        if (!node || !reachable.insert(node).second)
            continue;
        for (CNode *successor : Successors(node)) {
            if (successor)
                predecessors[successor].push_back(node);
            pending.push_back(successor);
        }
    }
    using Entry = std::pair<int32_t, CNode *>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    // The search runs backwards from acceptance. A node with a null way out starts with its own
    // length alone; a fork with two such ways is queued twice, and the second entry is dropped
    // below.
    for (CNode *node : reachable)
        for (CNode *successor : Successors(node))
            if (!successor)
                queue.push({node->OwnLength(), node});
    std::map<CNode *, int32_t> distance;
    while (!queue.empty()) {
        auto [d, node] = queue.top();
        queue.pop();
        // Entries leave the queue in rising order and own lengths are not negative, so the first
        // distance taken for a node is its least. For 'a*' the loop fork gets 0, then 'a' 1 + 0 =
        // 1.
        if (!distance.emplace(node, d).second)
            continue;
        for (CNode *predecessor : predecessors[node])
            if (!distance.count(predecessor))
                queue.push({predecessor->OwnLength() + d, predecessor});
    }
    return distance;
}

using MinLengthPropertyTest = HostTest;

TEST_F(MinLengthPropertyTest, ReachableNodesHoldTheirShortestWayToAcceptance) {
    PatternGenerator generator(20261222);
    int compiled = 0;
    for (int i = 0; i < 10000; ++i) {
        std::u16string pattern = generator.Alternation(3);
        if (pattern.empty())
            continue;
        SCOPED_TRACE(host::Utf8(host::W(pattern)));
        RE_SetOptions(i % 5 == 0 ? RE_OPT_EXACTMATCH : 0);
        CAutomaton *automaton = New<CAutomaton>();
        try {
            Compile(*automaton, pattern.c_str());
        } catch (tagREE_RETCODE code) {
            // Random patterns may be invalid, but only for these two reasons; any other code is a
            // failure. The automaton still belongs to the test after the throw.
            EXPECT_TRUE(code == REE_EMPTYATOM || code == REE_ILLEGAL) << code;
            Delete(automaton);
            continue;
        }
        ++compiled;
        const CNodeTable &table = automaton->m_nodes;
        for (uint32_t n = 0; n < table.GetCount(); ++n)
            ASSERT_EQ(table.m_ppNodes[n]->m_index, static_cast<int32_t>(n + 1));
        CNode *start = table.GetStart();
        std::map<CNode *, int32_t> distance = ShortestToAcceptance(start);
        // A node that cannot reach acceptance is missing from the map, and distance[start] would
        // then insert a 0 and compare with that.
        ASSERT_TRUE(distance.count(start));
        EXPECT_EQ(automaton->m_startMinLen, distance[start]);
        for (auto [node, d] : distance) {
            EXPECT_EQ(node->IsJoin(), 0) << "node " << node->m_index << " is reachable";
            EXPECT_EQ(node->m_minLen, d) << "node " << node->m_index;
            EXPECT_EQ(node->m_minLenKnown, 1) << "node " << node->m_index;
        }
        Delete(automaton);
        // Stops at the first failing pattern, which the trace names, instead of repeating the
        // failure thousands of times.
        if (HasFailure())
            break;
    }
    // Without this bound the test would also pass if nearly all patterns were rejected and hardly
    // any graph was checked.
    EXPECT_GT(compiled, 4000);
}

}  // namespace
