// White-box tests of the minimum-target-length walk and the dump on automata
// built node by node: the worked examples 'a*', 'a|b' and 'ab' with their
// search prefixes, the cache and the bypass of join nodes, the exact dump
// text piece by piece, and a 100,000-node chain handled on a small stack.
#include <cstdint>
#include <string>
#include <vector>

#include "automaton/automaton.h"
#include "host.h"
#include "thread_stack.h"
#include "util/memory.h"

namespace {

using host::HostTest;

// Appends nodes to an automaton and links them, as the compiler would.
class Builder {
public:
    explicit Builder(CAutomaton &automaton) : m_automaton(automaton) {}

    // The table numbers nodes in the order they are appended, so the n-th Add or AddString call
    // makes node n of the dump and entry n - 1 of Values().
    template <typename T, typename... Args>
    T *Add(Args &&...args) {
        T *node = New<T>(std::forward<Args>(args)...);
        m_automaton.m_nodes.Append(node);
        return node;
    }
    template <typename T>
    T *AddString(const char16_t *text) {
        // The node keeps the pointer it is given, so it gets its own copy of the literal. A null
        // text stays null and yields a node without a string, which the dump prints as (NULL).
        char16_t *copy = text ? MemStrDup(text) : nullptr;
        T *node;
        try {
            node = New<T>(copy);
        } catch (...) {
            // When New throws there is no node to take over the copy, so it has to be freed here.
            MemFree(copy);
            throw;
        }
        m_automaton.m_nodes.Append(node);
        return node;
    }
    // The final pass as the compiler runs it; returns the start's value.
    int32_t Finish(CNode *start) {
        m_automaton.m_nodes.SetStart(start);
        // A node whose known flag is set returns its cached value without walking on, so the flags
        // must be cleared before the measurement. Argument 1 also redirects pointers past join
        // nodes, while 0 only measures.
        m_automaton.m_nodes.ResetMinLengths();
        m_automaton.m_startMinLen = start->MinTargetLength(1);
        return m_automaton.m_startMinLen;
    }

private:
    CAutomaton &m_automaton;
};

// The search prefix in front of entry: an any node and a LOOP_ALT fork.
CForkNode *AddSearchPrefix(Builder &b, CNode *entry) {
    // The two nodes refer to each other: the fork takes the any node as its alternate, and the any
    // node can be linked back only once the fork exists. With an entry of length 2 the any node
    // measures 1 + 2 = 3 and the fork min(2, 3) = 2.
    CAnyNode *any = b.Add<CAnyNode>();
    CForkNode *prefix = b.Add<CForkNode>(entry, any, LOOP_ALT);
    any->m_pNext = prefix;
    return prefix;
}

// Values are listed in table order, including nodes the walk never reached. A join that was
// bypassed without being measured therefore shows its initial 0.
std::vector<int32_t> Values(const CAutomaton &automaton) {
    std::vector<int32_t> values;
    for (uint32_t i = 0; i < automaton.m_nodes.GetCount(); ++i)
        values.push_back(automaton.m_nodes.m_ppNodes[i]->m_minLen);
    return values;
}

class MinLengthDumpTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        automaton = New<CAutomaton>();
    }
    void TearDown() override {
        // After the small-stack test the pointer is null here, because that test has already
        // destroyed the automaton on its own thread.
        Delete(automaton);
        HostTest::TearDown();
    }
    // The host appends to its three records at each callback call, so they are emptied first and a
    // test can dump repeatedly. Formats and pieces stay available to the caller until the next
    // dump.
    std::string DumpText() {
        host.dump.clear();
        host.dumpFormats.clear();
        host.dumpPieces.clear();
        automaton->Dump(host.Callbacks().dump);
        return host.dump;
    }

    CAutomaton *automaton = nullptr;
};

// 'a*': a, J, F(a, J, LOOP_NEXT), then the prefix.
TEST_F(MinLengthDumpTest, StarLoopsBackAndItsWayOutBecomesAcceptance) {
    Builder b(*automaton);
    CCharNode *a = b.Add<CCharNode>(u'a');
    CJoinNode *join = b.Add<CJoinNode>();
    // In a greedy loop next is the body and the alternate is the way out. The way out costs 0, so
    // the fork measures min(1, 0) = 0, 'a' measures 1 + 0 = 1, and the any node of the prefix 1 +
    // 0 = 1.
    CForkNode *loop = b.Add<CForkNode>(a, join, LOOP_NEXT);
    a->m_pNext = loop;
    CForkNode *start = AddSearchPrefix(b, loop);
    EXPECT_EQ(b.Finish(start), 0);
    EXPECT_EQ(Values(*automaton), (std::vector<int32_t>{1, 0, 0, 1, 0}));
    // The join had no successor, so bypassing it leaves null, which means acceptance and is dumped
    // as 00. The join itself was skipped, not measured, hence its clear flag.
    EXPECT_EQ(loop->m_pAlt, nullptr);
    EXPECT_EQ(join->m_minLenKnown, 0);
    EXPECT_EQ(DumpText(),
              "Automaton flags: Default\t  Start Node: 05\n\n"
              "Node: 01,  Next: 03,  Min. Target Length: 1,  Type: CCharNode\n\tValue: 'a'\n"
              "Node: 02,  Next: 00,  Min. Target Length: 0,  Type: CJoinNode\n"
              "Node: 03,  Next: 01,  Min. Target Length: 0,  Type: CForkNode\n"
              "\tAlternate branch: 00\tFork Type: LOOP_NEXT\n"
              "Node: 04,  Next: 05,  Min. Target Length: 1,  Type: CAnyNode\n"
              "Node: 05,  Next: 03,  Min. Target Length: 0,  Type: CForkNode\n"
              "\tAlternate branch: 04\tFork Type: LOOP_ALT\n");
}

// 'a|b': a, J, b, F(a, b, LOOP_NONE), then the prefix.
TEST_F(MinLengthDumpTest, AlternativesLeadStraightToAcceptance) {
    Builder b(*automaton);
    CCharNode *a = b.Add<CCharNode>(u'a');
    CJoinNode *join = b.Add<CJoinNode>();
    CCharNode *bNode = b.Add<CCharNode>(u'b');
    a->m_pNext = join;
    bNode->m_pNext = join;
    CForkNode *choice = b.Add<CForkNode>(a, bNode, LOOP_NONE);
    CForkNode *start = AddSearchPrefix(b, choice);
    // Each branch needs one character, so the choice is min(1, 1) = 1. The prefix can enter it at
    // once for 1 or go through its any node for 1 + 1 = 2.
    EXPECT_EQ(b.Finish(start), 1);
    EXPECT_EQ(Values(*automaton), (std::vector<int32_t>{1, 0, 1, 1, 2, 1}));
    EXPECT_EQ(a->m_pNext, nullptr);
    EXPECT_EQ(bNode->m_pNext, nullptr);
    EXPECT_EQ(DumpText(),
              "Automaton flags: Default\t  Start Node: 06\n\n"
              "Node: 01,  Next: 00,  Min. Target Length: 1,  Type: CCharNode\n\tValue: 'a'\n"
              "Node: 02,  Next: 00,  Min. Target Length: 0,  Type: CJoinNode\n"
              "Node: 03,  Next: 00,  Min. Target Length: 1,  Type: CCharNode\n\tValue: 'b'\n"
              "Node: 04,  Next: 01,  Min. Target Length: 1,  Type: CForkNode\n"
              "\tAlternate branch: 03\tFork Type: LOOP_NONE\n"
              "Node: 05,  Next: 06,  Min. Target Length: 2,  Type: CAnyNode\n"
              "Node: 06,  Next: 04,  Min. Target Length: 1,  Type: CForkNode\n"
              "\tAlternate branch: 05\tFork Type: LOOP_ALT\n");
}

// 'ab': one literal node, then the prefix.
TEST_F(MinLengthDumpTest, ALiteralCountsItsCharacters) {
    Builder b(*automaton);
    // One node holds both characters and has length 2, so the length comes from the string and not
    // from the number of nodes.
    CLitsNode *lits = b.AddString<CLitsNode>(u"ab");
    CForkNode *start = AddSearchPrefix(b, lits);
    EXPECT_EQ(b.Finish(start), 2);
    EXPECT_EQ(Values(*automaton), (std::vector<int32_t>{2, 3, 2}));
    EXPECT_EQ(DumpText(),
              "Automaton flags: Default\t  Start Node: 03\n\n"
              "Node: 01,  Next: 00,  Min. Target Length: 2,  Type: CLitsNode\n\tValue: \"ab\"\n"
              "Node: 02,  Next: 03,  Min. Target Length: 3,  Type: CAnyNode\n"
              "Node: 03,  Next: 01,  Min. Target Length: 2,  Type: CForkNode\n"
              "\tAlternate branch: 02\tFork Type: LOOP_ALT\n");
}

// 'a+?' anchored at the start: a, J, F(J, a, LOOP_ALT); the body is measured
// before and again inside the loop, to the same value.
TEST_F(MinLengthDumpTest, ALazyLoopMeasuresItsWayOutOnNext) {
    Builder b(*automaton);
    CBolNode *bol = b.Add<CBolNode>();
    CCharNode *a = b.Add<CCharNode>(u'a');
    CJoinNode *join = b.Add<CJoinNode>();
    // A lazy loop swaps the roles: next is the way out through the join, and the alternate is the
    // body. From the end, 'z' is 1, the loop min(1, 2) = 1, 'a' 1 + 1 = 2, and the anchor adds 0
    // to give 2.
    CForkNode *loop = b.Add<CForkNode>(join, a, LOOP_ALT);
    CCharNode *z = b.Add<CCharNode>(u'z');
    bol->m_pNext = a;
    a->m_pNext = loop;
    join->m_pNext = z;
    EXPECT_EQ(b.Finish(bol), 2);
    EXPECT_EQ(Values(*automaton), (std::vector<int32_t>{2, 2, 0, 1, 1}));
    EXPECT_EQ(loop->m_pNext, z);
    EXPECT_EQ(loop->m_pAlt, a);
}

// Chains of joins are skipped completely; a chain ending in acceptance
// leaves the pointer null. The joins stay in the table, unchanged.
TEST_F(MinLengthDumpTest, TheFinalPassBypassesChainsOfJoins) {
    Builder b(*automaton);
    CCharNode *x = b.Add<CCharNode>(u'x');
    CJoinNode *j1 = b.Add<CJoinNode>();
    CJoinNode *j2 = b.Add<CJoinNode>();
    CCharNode *y = b.Add<CCharNode>(u'y');
    CJoinNode *j3 = b.Add<CJoinNode>();
    CJoinNode *j4 = b.Add<CJoinNode>();
    x->m_pNext = j1;
    j1->m_pNext = j2;
    j2->m_pNext = y;
    y->m_pNext = j3;
    j3->m_pNext = j4;
    // Only 'x' and 'y' consume a character, so the result is 1 + 1 = 2 however many joins lie
    // between and behind them.
    EXPECT_EQ(b.Finish(x), 2);
    EXPECT_EQ(x->m_pNext, y);
    EXPECT_EQ(y->m_pNext, nullptr);
    EXPECT_EQ(j1->m_pNext, j2);
    EXPECT_EQ(j3->m_pNext, j4);
}

// Mode 0 goes through the join instead of around it, so the join gets a value of its own: 'y' is
// 1, the join 0 + 1 = 1, 'x' 1 + 1 = 2 and the fork min(1, 2) = 1. Finish() is not used because it
// would measure in mode 1 and redirect the pointers.
TEST_F(MinLengthDumpTest, MeasuringOnlyRewritesNothing) {
    Builder b(*automaton);
    CCharNode *x = b.Add<CCharNode>(u'x');
    CJoinNode *join = b.Add<CJoinNode>();
    CCharNode *y = b.Add<CCharNode>(u'y');
    CForkNode *choice = b.Add<CForkNode>(join, x, LOOP_NONE);
    x->m_pNext = join;
    join->m_pNext = y;
    EXPECT_EQ(choice->MinTargetLength(0), 1);
    EXPECT_EQ(x->m_minLen, 2);
    EXPECT_EQ(join->m_minLen, 1);
    EXPECT_EQ(choice->m_pNext, join);
    EXPECT_EQ(x->m_pNext, join);
}

// With its flag still set, a node returns its cached value at once, in any
// mode, and bypasses nothing; after a reset it is measured afresh.
TEST_F(MinLengthDumpTest, AKnownValueIsReturnedWithoutAnyWork) {
    Builder b(*automaton);
    CCharNode *x = b.Add<CCharNode>(u'x');
    CJoinNode *join = b.Add<CJoinNode>();
    CLitsNode *tail = b.AddString<CLitsNode>(u"tail");
    x->m_pNext = join;
    join->m_pNext = tail;
    // 42 is a value no measurement of this chain could give, so getting it back proves that the
    // cache answered. The clear flag on the tail shows that the walk did not go past 'x'.
    x->m_minLenKnown = 1;
    x->m_minLen = 42;
    EXPECT_EQ(x->MinTargetLength(1), 42);
    EXPECT_EQ(x->m_pNext, join);
    EXPECT_EQ(tail->m_minLenKnown, 0);
    automaton->m_nodes.ResetMinLengths();
    // With the flag cleared the planted 42 is ignored: 'x' counts 1 and "tail" 4, and this time
    // the join is bypassed.
    EXPECT_EQ(x->MinTargetLength(1), 5);
    EXPECT_EQ(x->m_pNext, tail);
}

TEST_F(MinLengthDumpTest, TheFlagsLineNamesTheRecordedOptions) {
    struct Case {
        uint32_t options;
        const char *expected;
    };
    // Bits without a name are ignored: 0x100 alone still reads Default, and 0xFFFFFFFE, every bit
    // but the lowest, names just Exact Match.
    const Case cases[] = {
        {0, "Automaton flags: Default"},
        {RE_OPT_IGNORECASE, "Automaton flags: Ignore Case"},
        {RE_OPT_EXACTMATCH, "Automaton flags: Exact Match"},
        {RE_OPT_IGNORECASE | RE_OPT_EXACTMATCH, "Automaton flags: Ignore Case, Exact Match"},
        {0x100, "Automaton flags: Default"},
        {0xFFFFFFFE, "Automaton flags: Exact Match"},
    };
    Builder b(*automaton);
    // One finished automaton serves all cases, since changing m_options afterwards affects the
    // flags line and not the measured lengths.
    b.Finish(b.Add<CEolNode>());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        automaton->m_options = c.options;
        EXPECT_EQ(DumpText(), std::string(c.expected) +
                                  "\t  Start Node: 01\n\n"
                                  "Node: 01,  Next: 00,  Min. Target Length: 0,  Type: CEolNode\n");
    }
}

// Every piece is one call of the callback with its own format.
TEST_F(MinLengthDumpTest, EachPieceIsOneCallWithItsFormat) {
    Builder b(*automaton);
    CCharNode *c = b.Add<CCharNode>(u'c');
    // The literal is split because a hex escape takes every hex digit that follows: "\x01a" would
    // be the single character 0x1A.
    CLitsNode *lits = b.AddString<CLitsNode>(u"\x01" u"a");
    // The braces give the argument the type int16_t; a plain 0 would be deduced and forwarded as
    // int.
    COpenNode *open = b.Add<COpenNode>(int16_t{0});
    c->m_pNext = lits;
    lits->m_pNext = open;
    automaton->m_options = RE_OPT_IGNORECASE | RE_OPT_EXACTMATCH;
    b.Finish(c);
    DumpText();
    const char *header = "Node: %02d,  Next: %02d,  Min. Target Length: %d,  Type: ";
    // These are the formats before their arguments are filled in. Character 1 goes out through
    // \x%04X and 'a' through %C, each in a call of its own, so a string of n characters takes n
    // calls between its quotes.
    EXPECT_EQ(host.dumpFormats,
              (std::vector<std::string>{"Automaton flags: ", "Ignore Case", ", ", "Exact Match",
                                        "\t  Start Node: %02d\n\n", header, "CCharNode\n\tValue: '", "%C",
                                        "'\n", header, "CLitsNode\n", "\tValue: \"", "\\x%04X", "%C",
                                        "\"\n", header, "COpenNode\n", "\tParenthesis id.: %d\n"}));
}

TEST_F(MinLengthDumpTest, CharactersAreShownByTheCharacterRule) {
    struct Case {
        char16_t c;
        const char *shown;
    };
    // Six control characters have a short escape, and the others below 0x20 get four hex digits,
    // even 8 and 12. From 0x20 on a character appears as itself, quotes and backslash included;
    // the expected bytes are its UTF-8 form.
    const Case cases[] = {
        {7, "\\a"},      {9, "\\t"},      {10, "\\n"},     {11, "\\v"},      {13, "\\r"},
        {27, "\\e"},     {0, "\\x0000"},  {1, "\\x0001"},  {8, "\\x0008"},   {12, "\\x000C"},
        {26, "\\x001A"}, {31, "\\x001F"}, {0x20, " "},     {'\'', "'"},      {'"', "\""},
        {'\\', "\\"},    {'%', "%"},      {0x7F, "\x7F"},  {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"},
        {0x8000, "\xE8\x80\x80"}, {0xFFFF, "\xEF\xBF\xBF"},  // the upper bits of %C's int stay zero
    };
    Builder b(*automaton);
    std::vector<CCharNode *> nodes;
    for (const Case &c : cases)
        nodes.push_back(b.Add<CCharNode>(c.c));
    // The nodes are not linked, so only the first one is measured. The dump goes through the table
    // rather than along the links and still prints them all.
    b.Finish(nodes[0]);
    DumpText();
    // Pieces 0 to 2 are the flags label, "Default" and the start line. Each node then takes four:
    // header, type with opening quote, character, closing quote. Case i thus begins at 3 + 4 * i.
    size_t piece = 3;  // the first node's header, behind the flags and start lines
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.c));
        // The check must end the test, because the lines below index up to piece + 3.
        ASSERT_LT(piece + 3, host.dumpPieces.size());
        EXPECT_EQ(host.dumpPieces[piece + 1], "CCharNode\n\tValue: '");
        EXPECT_EQ(host.dumpPieces[piece + 2], c.shown);
        EXPECT_EQ(host.dumpPieces[piece + 3], "'\n");
        piece += 4;
    }
}

TEST_F(MinLengthDumpTest, StringValuesQuoteNothingInside) {
    Builder b(*automaton);
    // The backslash is printed as it is and the tab behind it as \t, so the output shows two
    // backslashes and a t. A set counts one character whatever its string holds: 1 for the empty
    // set, 1 + 1 = 2 here.
    CInclSetNode *set = b.AddString<CInclSetNode>(u"a\"\\\t\x0008");
    CExclSetNode *empty = b.AddString<CExclSetNode>(u"");
    CLitsNode *none = b.AddString<CLitsNode>(nullptr);
    set->m_pNext = empty;
    // The node is linked to nothing, so Finish() does not reach it, and the reset leaves the
    // planted 7 in place for the dump to print.
    none->m_minLen = 7;  // never measured: a null string has no length
    b.Finish(set);
    EXPECT_EQ(DumpText(),
              "Automaton flags: Default\t  Start Node: 01\n\n"
              "Node: 01,  Next: 02,  Min. Target Length: 2,  Type: CInclSetNode\n"
              "\tValue: \"a\"\\\\t\\x0008\"\n"
              "Node: 02,  Next: 00,  Min. Target Length: 1,  Type: CExclSetNode\n"
              "\tValue: \"\"\n"
              "Node: 03,  Next: 00,  Min. Target Length: 7,  Type: CLitsNode\n"
              "\tValue: (NULL)\n");
}

// The group number is an int16_t printed with %d, so -1 must come out as -1 and not as 65535.
TEST_F(MinLengthDumpTest, GroupNumbersAreWidenedWithTheirSign) {
    Builder b(*automaton);
    COpenNode *open = b.Add<COpenNode>(int16_t{-1});
    CCloseNode *close = b.Add<CCloseNode>(int16_t{32767});
    open->m_pNext = close;
    b.Finish(open);
    EXPECT_EQ(DumpText(),
              "Automaton flags: Default\t  Start Node: 01\n\n"
              "Node: 01,  Next: 02,  Min. Target Length: 0,  Type: COpenNode\n"
              "\tParenthesis id.: -1\n"
              "Node: 02,  Next: 00,  Min. Target Length: 0,  Type: CCloseNode\n"
              "\tParenthesis id.: 32767\n");
}

TEST_F(MinLengthDumpTest, NodeNumbersGrowPastTwoDigits) {
    Builder b(*automaton);
    CNode *previous = nullptr;
    CNode *first = nullptr;
    // On the first pass previous is null and the node becomes the head of the chain; later ones
    // are linked behind their predecessor.
    for (int i = 0; i < 101; ++i) {
        CNode *node = b.Add<CAnyNode>();
        (previous ? previous->m_pNext : first) = node;
        previous = node;
    }
    b.Finish(first);
    std::string text = DumpText();
    // Node k has 101 - k nodes behind it and so measures 102 - k: 93 for node 9, 3 for node 99, 1
    // for node 101. %02d pads to two digits but does not cut a third.
    EXPECT_NE(text.find("Node: 09,  Next: 10,  Min. Target Length: 93,  Type: CAnyNode\n"),
              std::string::npos);
    EXPECT_NE(text.find("Node: 99,  Next: 100,  Min. Target Length: 3,  Type: CAnyNode\n"),
              std::string::npos);
    EXPECT_NE(text.find("Node: 101,  Next: 00,  Min. Target Length: 1,  Type: CAnyNode\n"),
              std::string::npos);
}

// A chain of 100,001 nodes (characters with a join between every two)
// measured, dumped and destroyed on a thread with a 64 KiB stack: none of
// the three may recurse along the chain.
TEST_F(MinLengthDumpTest, AHundredThousandNodesNeedNoDeepStack) {
    constexpr int kChars = 50001;
    Builder b(*automaton);
    CCharNode *first = b.Add<CCharNode>(u'a');
    CNode *last = first;
    for (int i = 1; i < kChars; ++i) {
        CJoinNode *join = b.Add<CJoinNode>();
        CCharNode *c = b.Add<CCharNode>(u'a');
        last->m_pNext = join;
        join->m_pNext = c;
        last = c;
    }
    ASSERT_EQ(automaton->m_nodes.GetCount(), 2u * kChars - 1);

    int32_t startValue = -1;
    size_t dumpSize = 0;
    // The thread works on this copy and sets it to null after Delete, which tells the test below
    // that the destruction ran to its end.
    CAutomaton *measured = automaton;
    host.dump.clear();
    bool ran = host::RunOnStack(host::kSmallStack, [&] {
        // Exceptions stay inside the thread; a failure shows afterwards as a start value of -1, a
        // dump size of 0 or a pointer that is not null.
        try {
            startValue = b.Finish(first);
            measured->Dump(host::Host::Get().Callbacks().dump);
            dumpSize = host::Host::Get().dump.size();
            Delete(measured);
            measured = nullptr;
        } catch (...) {
        }
    });
    // Nothing ran in this case, so automaton is still set and TearDown destroys it on the ordinary
    // stack.
    if (!ran)
        GTEST_SKIP() << "this platform makes no thread with a stack of " << host::kSmallStack << " bytes";

    EXPECT_EQ(startValue, kChars);
    // The shortest entry, a join's with two-digit numbers and a one-digit length, already takes 62
    // characters, so a complete dump must exceed 60 for each node.
    EXPECT_GT(dumpSize, 100000u * 60);
    EXPECT_EQ(measured, nullptr);
    automaton = measured;  // destroyed on the thread
    host.dumpPieces.clear();
    host.dumpFormats.clear();
}

}  // namespace
