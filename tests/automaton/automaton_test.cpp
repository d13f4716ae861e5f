// White-box tests of the automaton, built node by node: the node classes'
// fixed answers, the node table's growth and numbering, creation and
// destruction of CAutomaton, capture storage, and giving every block back
// after an allocation failure part-way through building.
#include <cstdint>
#include <string>
#include <vector>

#include "automaton/automaton.h"
#include "host.h"
#include "util/library_state.h"
#include "util/memory.h"

namespace {

using host::HostTest;
using host::RaisedBy;
using host::LogLine;

// Tests compare the whole log with this line, so a failed allocation that logged twice would not
// pass.
const LogLine kNoMemory{RE_LOG_INTERNAL, REE_NOMEMORY, "Cannot REALLOC() enough memory!\n"};

// A string node of T owning a guarded copy of text; the copy goes back if the
// node cannot be made.
template <typename T>
T *NewStringNode(const char16_t *text) {
    char16_t *copy = text ? MemStrDup(text) : nullptr;
    try {
        return New<T>(copy);
    } catch (...) {
        // Until the constructor has run, no node owns the copy, so it must be released here; for a
        // null text this does nothing.
        MemFree(copy);
        throw;
    }
}

using NodeTest = HostTest;

TEST_F(NodeTest, EachClassAnswersItsFixedQuestions) {
    struct Case {
        const char *name;
        CNode *node;
        int ownLength, isJoin, isBol;
    };
    // The own length of a literal string is its character count (5 for abcde, 0 for the empty
    // one), while a set counts 1 however many members it lists.
    const Case cases[] = {
        {"CAnyNode", New<CAnyNode>(), 1, 0, 0},
        {"CBolNode", New<CBolNode>(), 0, 0, 1},
        {"CEolNode", New<CEolNode>(), 0, 0, 0},
        {"CJoinNode", New<CJoinNode>(), 0, 1, 0},
        {"CCharNode", New<CCharNode>(u'x'), 1, 0, 0},
        {"CLitsNode", NewStringNode<CLitsNode>(u"abcde"), 5, 0, 0},
        {"CLitsNode empty", NewStringNode<CLitsNode>(u""), 0, 0, 0},
        {"CInclSetNode", NewStringNode<CInclSetNode>(u"abc"), 1, 0, 0},
        {"CExclSetNode", NewStringNode<CExclSetNode>(u"abc"), 1, 0, 0},
        {"COpenNode", New<COpenNode>(int16_t{3}), 0, 0, 0},
        {"CCloseNode", New<CCloseNode>(int16_t{3}), 0, 0, 0},
        {"CForkNode", New<CForkNode>(nullptr, nullptr, LOOP_NONE), 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.node->OwnLength(), c.ownLength);
        EXPECT_EQ(c.node->IsJoin(), c.isJoin);
        EXPECT_EQ(c.node->IsBol(), c.isBol);
        // A new node has all four common fields zero.
        EXPECT_EQ(c.node->m_minLenKnown, 0);
        EXPECT_EQ(c.node->m_index, 0);
        EXPECT_EQ(c.node->m_minLen, 0);
        EXPECT_EQ(c.node->m_pNext, nullptr);
        // The pointer is a CNode *, so the strings of the string nodes are released only through
        // the virtual destructor.
        Delete(c.node);
    }
}

TEST_F(NodeTest, AForkTakesNextAltAndTypeInThatOrder) {
    CCharNode *a = New<CCharNode>(u'a');
    CCharNode *b = New<CCharNode>(u'b');
    CForkNode *fork = New<CForkNode>(a, b, LOOP_ALT);
    EXPECT_EQ(fork->m_pNext, a);
    EXPECT_EQ(fork->m_pAlt, b);
    EXPECT_EQ(fork->m_forkType, LOOP_ALT);
    // A fork does not own the nodes it points at: a and b are in no table here and have to be
    // deleted one by one.
    Delete(fork);
    Delete(b);
    Delete(a);
}

TEST_F(NodeTest, AStringNodeReleasesItsString) {
    CNode *node = NewStringNode<CInclSetNode>(u"members");
    // One block is the node, the other its copy of the string.
    EXPECT_EQ(host.LiveBlocks(), 2u);
    Delete(node);
    EXPECT_EQ(host.LiveBlocks(), 0u);
    Delete(static_cast<CNode *>(NewStringNode<CLitsNode>(nullptr)));  // a null string is allowed
}

using TableTest = HostTest;

TEST_F(TableTest, AnAutomatonStartsEmptyWithTwelveSlotsAndTheOptionsWord) {
    // The options word is set before the automaton is made and reset right after, so the 0x7 found
    // below must have been copied during construction.
    RE_SetOptions(0x7);
    host.mallocSizes.clear();
    CAutomaton *automaton = New<CAutomaton>();
    RE_SetOptions(0);
    // The host sees each request with the 8-byte block header added: with 8-byte pointers the
    // table's first array asks for 12 * 8 + 8 = 104 bytes.
    EXPECT_EQ(host.mallocSizes,
              (std::vector<size_t>{sizeof(CAutomaton) + 8, 12 * sizeof(CNode *) + 8}));
    EXPECT_EQ(automaton->m_options, 0x7u);
    EXPECT_EQ(automaton->m_startMinLen, 0);
    EXPECT_EQ(automaton->m_ct_parens, 0);
    const CNodeTable &table = automaton->m_nodes;
    EXPECT_EQ(table.m_count, 0u);
    EXPECT_EQ(table.m_capacity, 12u);
    EXPECT_EQ(table.GetStart(), nullptr);
    EXPECT_EQ(table.GetEntry(), nullptr);
    EXPECT_EQ(table.GetExit(), nullptr);
    Delete(automaton);
}

// The array doubles: 12, 24, 48, 96 slots; the 13th, 25th and 49th node
// each make it grow once, into one new block.
TEST_F(TableTest, TheArrayDoublesKeepingOrderAndNumbers) {
    CAutomaton *automaton = New<CAutomaton>();
    CNodeTable &table = automaton->m_nodes;
    std::vector<CNode *> appended;
    uint32_t capacity = 12;
    // Running to 97 takes in a fourth growth: the capacity goes to 24 at node 13, 48 at 25, 96 at
    // 49 and 192 at 97.
    for (int i = 1; i <= 97; ++i) {
        // Cleared in each round, so that the record holds the requests of this one node and its
        // Append alone.
        host.mallocSizes.clear();
        CNode *node = New<CCharNode>(static_cast<char16_t>(u'a' + i % 26));
        table.Append(node);
        appended.push_back(node);
        EXPECT_EQ(node->m_index, i);
        EXPECT_EQ(table.GetCount(), static_cast<uint32_t>(i));
        bool grew = static_cast<uint32_t>(i) == capacity + 1;
        if (grew)
            capacity *= 2;
        EXPECT_EQ(table.m_capacity, capacity) << "after node " << i;
        // Taken after the doubling, so it is the size of the new array: at node 13, 24 slots. The
        // node's own request comes first in the list because New runs before Append.
        size_t arrayBytes = capacity * sizeof(CNode *) + 8;
        std::vector<size_t> expected{sizeof(CCharNode) + 8};
        if (grew)
            expected.push_back(arrayBytes);
        EXPECT_EQ(host.mallocSizes, expected) << "after node " << i;
    }
    // Checked again after the last growth, since each growth moved the pointers into another
    // array. Slots count from 0 and m_index from 1.
    for (size_t i = 0; i < appended.size(); ++i) {
        EXPECT_EQ(table.m_ppNodes[i], appended[i]);
        EXPECT_EQ(table.m_ppNodes[i]->m_index, static_cast<int32_t>(i + 1));
    }
    // Appending links nothing and moves none of the registers.
    EXPECT_EQ(appended[0]->m_pNext, nullptr);
    EXPECT_EQ(table.GetStart(), nullptr);
    EXPECT_EQ(table.GetEntry(), nullptr);
    EXPECT_EQ(table.GetExit(), nullptr);
    // The table owns what was appended, so the nodes are not deleted separately; doing so would
    // release them twice.
    Delete(automaton);
}

TEST_F(TableTest, AppendLinkedLinksTheExitAndLeavesItInPlace) {
    CAutomaton *automaton = New<CAutomaton>();
    CNodeTable &table = automaton->m_nodes;
    CNode *first = New<CCharNode>(u'a');
    table.Append(first);
    // Append leaves the exit register alone, so it has to be set by hand before AppendLinked has a
    // node to link from.
    table.SetExit(first);
    CNode *second = New<CJoinNode>();
    table.AppendLinked(second);
    EXPECT_EQ(first->m_pNext, second);
    EXPECT_EQ(table.GetExit(), first);
    EXPECT_EQ(second->m_index, 2);
    Delete(automaton);
}

TEST_F(TableTest, AppendLinkedWithoutAnExitFailsItsCheckButKeepsTheNode) {
    CAutomaton *automaton = New<CAutomaton>();
    // The node is already in the table when the check raises, which is why the count below is 1
    // and deleting the automaton releases it.
    EXPECT_EQ(RaisedBy([automaton] { automaton->m_nodes.AppendLinked(New<CJoinNode>()); }),
              REE_INTERNAL);
    EXPECT_EQ(automaton->m_nodes.GetCount(), 1u);
    ASSERT_EQ(host.log.size(), 1u);
    // AssertMessage puts the condition's text after the line number and a colon, so this finds a
    // condition that begins with exit. The line number itself is left open, so edits to
    // node_table.cpp do not break the test.
    EXPECT_NE(host.log[0].message.find(": exit"), std::string::npos) << host.log[0].message;
    // Searching backwards from position 0 can match only at the start; the file appears without
    // its directories.
    EXPECT_EQ(host.log[0].message.rfind("Assertion failed at file node_table.cpp line ", 0), 0u)
        << host.log[0].message;
    Delete(automaton);
}

TEST_F(TableTest, ANodeWhoseAppendCannotGrowTheArrayIsReleased) {
    CAutomaton *automaton = New<CAutomaton>();
    CNodeTable &table = automaton->m_nodes;
    // Fills all twelve slots, so that the next Append has to grow the array.
    for (int i = 0; i < 12; ++i)
        table.Append(New<CAnyNode>());
    // Made before the fault is armed, so the allocation that fails is the array's. A string node
    // also shows that its second block is given back.
    CNode *thirteenth = NewStringNode<CLitsNode>(u"lost");
    size_t liveBefore = host.LiveBlocks();
    host.mallocFault.FailAt(1);
    EXPECT_EQ(RaisedBy([&] { table.Append(thirteenth); }), REE_NOMEMORY);
    EXPECT_EQ(host.log, (std::vector<LogLine>{kNoMemory}));
    EXPECT_EQ(host.LiveBlocks(), liveBefore - 2);  // the node and its string
    EXPECT_EQ(table.GetCount(), 12u);
    EXPECT_EQ(table.m_capacity, 12u);
    table.Append(New<CAnyNode>());  // the table still works
    EXPECT_EQ(table.m_capacity, 24u);
    EXPECT_EQ(table.m_ppNodes[12]->m_index, 13);
    Delete(automaton);
}

TEST_F(TableTest, ResetMinLengthsClearsTheFlagsAndKeepsTheValues) {
    CAutomaton *automaton = New<CAutomaton>();
    CNodeTable &table = automaton->m_nodes;
    for (int i = 0; i < 3; ++i) {
        CNode *node = New<CAnyNode>();
        node->m_minLenKnown = 1;
        // The values 10, 11 and 12 differ from each other and from the length 1 of a CAnyNode, so
        // a reset or recomputed value would show.
        node->m_minLen = 10 + i;
        table.Append(node);
    }
    table.ResetMinLengths();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.m_ppNodes[i]->m_minLenKnown, 0);
        EXPECT_EQ(table.m_ppNodes[i]->m_minLen, 10 + i);
    }
    Delete(automaton);
}

TEST_F(TableTest, DestructionReleasesEveryNode) {
    CAutomaton *automaton = New<CAutomaton>();
    CNodeTable &table = automaton->m_nodes;
    CJoinNode *join = New<CJoinNode>();
    table.Append(NewStringNode<CExclSetNode>(u"xyz"));
    table.Append(join);  // unreachable nodes go too
    // Both links of the fork lead to join, which the table holds as well; a destructor that
    // followed links would release it more than once.
    table.Append(New<CForkNode>(join, join, LOOP_NEXT));
    Delete(automaton);
    EXPECT_EQ(host.LiveBlocks(), 0u);
}

// Builds an automaton of 30 nodes of several classes, with the table growing
// twice on the way. Whatever allocation fails, destroying the half-built
// automaton gives every block back.
TEST_F(TableTest, EveryBlockComesBackWhicheverAllocationFails) {
    auto build = [] {
        // Stays outside the try: if the constructor fails to get its array, New itself gives the
        // object's block back and there is no automaton to delete.
        CAutomaton *automaton = New<CAutomaton>();
        try {
            for (int i = 0; i < 10; ++i) {
                automaton->m_nodes.Append(New<CCharNode>(u'c'));
                automaton->m_nodes.Append(NewStringNode<CLitsNode>(u"lits"));
                // Each round makes four requests: one for the character node, two for the literal
                // and its string, one for the fork. Append releases a node it cannot store, so the
                // catch below needs to delete only the automaton.
                automaton->m_nodes.Append(New<CForkNode>(nullptr, nullptr, LOOP_NONE));
            }
        } catch (...) {
            Delete(automaton);
            throw;
        }
        return automaton;
    };
    long needed = 0;
    {
        // An undisturbed build measures the number of requests: 2 for the automaton and its array,
        // 40 for the ten rounds and 2 for the growths at nodes 13 and 25, 44 in all.
        long before = host.mallocCalls;
        Delete(build());
        needed = host.mallocCalls - before;
    }
    ASSERT_GT(needed, 30);
    // Fails each request in turn, from the automaton's own block to the last fork.
    for (long n = 1; n <= needed; ++n) {
        SCOPED_TRACE(n);
        host.mallocFault.FailAt(n);
        EXPECT_EQ(RaisedBy(build), REE_NOMEMORY);
        EXPECT_EQ(host.LiveBlocks(), 0u);
    }
    // With the fault one past the last request the build must succeed, which shows that the loop
    // reached every allocation. The fault is then still pending and is disarmed so that it hits no
    // later request.
    host.mallocFault.FailAt(needed + 1);
    Delete(build());
    host.mallocFault.Disarm();
}

}  // namespace
