// Which engine answers where the DFAs do not (the pattern below has too
// many character classes for them): the bitset backtracker while its visit
// set of marks x (span + 1) bits fits the budget, the sparse backtracker
// past it, and the breadth-first matcher once a sparse run outgrows its own
// budget. The groups of a match that the DFAs found are found by the same
// choice over the match's window. The answers are the same whichever engine
// gives them.
#include <gtest/gtest.h>

#include <string>

#include "handle_internals.h"
#include "engines.h"
#include "host.h"

namespace {

using host::W;

class EngineChoice : public host::HostTest {
protected:
    const CMatchProgram &Program(RE_PATTERN *pattern) {
        return host::ProgramOf(pattern);
    }
    // The longest text whose bitset fits the budget.
    size_t LongestBitsetText(RE_PATTERN *pattern) {
        EXPECT_EQ(RE_Match(pattern, W(u"c").c_str()), REE_MATCH);
        EXPECT_EQ(Program(pattern).For(false).Dfa(), nullptr);
        const uint32_t marks = Program(pattern).Program().MarkCount();
        EXPECT_GT(marks, 0u);
        return size_t(CBacktracker::kBitsetBudget / marks) - 1;
    }
    // '^(a|b)*c', or a set of 200 characters apart from each other, which
    // cut the characters into more classes than a DFA takes.
    static host::PatternPtr WithoutDfa() {
        std::u16string pattern = u"^(a|b)*c|[";
        for (char16_t c = 0x100; c < 0x100 + 400; c += 2)
            pattern += c;
        host::PatternPtr compiled(RE_NewPattern(W(pattern + u"]").c_str()));
        EXPECT_TRUE(compiled);
        return compiled;
    }
    std::string FirstGroup(RE_PATTERN *pattern) {
        host::ReplacementPtr group(RE_Replace(pattern, W(u"\\1").c_str()));
        return group ? host::Utf8(group.get()) : "(none)";
    }
};

TEST_F(EngineChoice, TheBitsetBudgetSwitchesToTheSparseSetAtItsEdge) {
    host::PatternPtr pattern = WithoutDfa();
    ASSERT_TRUE(pattern);
    const size_t longest = LongestBitsetText(pattern.get());
    // The preferred way matches at once, so the sparse run stays small.
    for (size_t length : {longest, longest + 1}) {
        const std::u16string text = u"bc" + std::u16string(length - 2, u'x');
        ASSERT_EQ(RE_Match(pattern.get(), W(text).c_str()), REE_MATCH);
        EXPECT_EQ(host::AnsweredBy(pattern.get()), length == longest ? Engine::BITSET : Engine::SPARSE) << length;
        EXPECT_EQ(FirstGroup(pattern.get()), "b");
    }
}

TEST_F(EngineChoice, ASparseRunPastItsBudgetLeavesTheRunToTheBreadthFirstMatcher) {
    host::PatternPtr pattern = WithoutDfa();
    ASSERT_TRUE(pattern);
    std::u16string text;
    while (text.size() <= LongestBitsetText(pattern.get()))
        text += u"ab";
    ASSERT_EQ(RE_Match(pattern.get(), W(text + u"c").c_str()), REE_MATCH);
    EXPECT_EQ(host::AnsweredBy(pattern.get()), Engine::BREADTH_FIRST);
    EXPECT_EQ(FirstGroup(pattern.get()), "b");
    ASSERT_EQ(RE_Match(pattern.get(), W(text).c_str()), REE_NOMATCH);
}

}  // namespace
