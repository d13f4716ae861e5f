// The work of hostile inputs, counted through the host, never timed: the
// compiler's walks stay shallow on deeply nested loops, and a run's
// allocations do not grow with the length of the text.
#include <gtest/gtest.h>

#include <algorithm>

#include "compile/limits.h"
#include "hostile_cases.h"
#include "hostile_support.h"

namespace hostile {
namespace {

using HostileWorkTest = HostileTest;

// Regression: the minimum-length walk walked the loop edge of every nested
// repetition again from its body start, which was still being measured, so
// that nested loops cost the cube of their depth (30 s for 1000 levels) and
// the walk's frame stack grew with the square. Now it holds at most a few
// frames per node: its largest block stays proportional to the automaton.
TEST_F(HostileWorkTest, NestedLoopsCompileWithAWalkProportionalToTheAutomaton) {
    for (const char16_t *loop : {u")+", u")+?", u"){1,}", u")+x?"}) {
        SCOPED_TRACE(host::Utf8(host::W(loop)));
        std::u16string pattern = Repeat(u"(", kMaxGroupDepth) + u"a" + Repeat(loop, kMaxGroupDepth);
        host.Reset();
        host::PatternPtr compiled = Compile(pattern);
        ASSERT_NE(compiled, nullptr) << RE_GetLastError();
        size_t largest = *std::max_element(host.mallocSizes.begin(), host.mallocSizes.end());
        EXPECT_LE(largest, 64 * NodeCount(compiled.get()) + 16384);
        EXPECT_EQ(Match(compiled.get(), u"aaa"), REE_MATCH);
    }
}

// What a run builds is kept and reused: once a run of the long text has sized
// it, a text a thousand times longer than another costs no more blocks (the
// text copy is one block either way).
TEST_F(HostileWorkTest, RunAllocationsDoNotGrowWithTheText) {
    struct Case {
        const char16_t *pattern;
        const char16_t *unit;
        uint32_t options;
    };
    const Case cases[] = {
        {u"needle", u"x", 0},       {u"(x.*)", u"x", 0},          {u"^x*$", u"x", 0},
        {u"(x|y)+", u"xy", RE_OPT_EXACTMATCH}, {u"(x+x+)+y", u"x", 0}, {u"[a-z]+Q", u"xyz", RE_OPT_IGNORECASE},
        {u"(a|b)*?c", u"ab", 0},   {u"needle", u"ab\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(host::Utf8(host::W(c.pattern)));
        RE_SetOptions(c.options);
        host::PatternPtr compiled = Compile(c.pattern);
        ASSERT_NE(compiled, nullptr);
        // A first run may build what the handle keeps for later runs.
        Match(compiled.get(), Repeat(c.unit, 100000));
        long blocks[2];
        REE_RETCODE results[2];
        for (int scale = 0; scale < 2; ++scale) {
            std::u16string text = Repeat(c.unit, scale ? 100000 : 100);
            long before = host.mallocCalls;
            results[scale] = Match(compiled.get(), text);
            blocks[scale] = host.mallocCalls - before;
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(blocks[0], blocks[1]);
    }
}

}  // namespace
}  // namespace hostile
