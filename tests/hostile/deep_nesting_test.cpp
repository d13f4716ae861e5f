// The compiler at the nesting limit on a 64 KiB thread stack: refusals deep
// inside the nest keep their code, message and error offset, and the stack
// a compile touches is the same at depth 1000 as at depth 1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compile/limits.h"
#include "hostile_cases.h"
#include "hostile_support.h"
#include "pattern_error_cases.h"
#include "thread_stack.h"

namespace hostile {
namespace {

using namespace pattern_error_cases;

const char kNoMemory[] = "Cannot REALLOC() enough memory!\n";

using DeepNestingTest = HostileTest;

struct DeepError {
    const char *name;
    std::u16string pattern;
    REE_RETCODE code;
    std::string message;
    size_t offset;  // REX_GetErrorOffset
};

TEST_F(DeepNestingTest, RefusalsDeepInsideKeepTheirCodeMessageAndOffset) {
    const size_t d = kMaxGroupDepth;
    const std::u16string open = Repeat(u"(", d), close = Repeat(u")", d);
    const std::vector<DeepError> cases = {
        {"unclosed", open + u"a", REE_PAREN, "Missing ')'", d + 1},
        {"unclosed_alternatives", Repeat(u"(a|", d) + u"b" + Repeat(u")", d - 1), REE_PAREN, "Missing ')'", 4 * d},
        {"superfluous", open + u"a" + close + u")", REE_PAREN, kSuperfluous, 2 * d + 1},
        // The whole nest is parsed three times before the ')' is seen.
        {"superfluous_after_copies", open + u"a" + close + u"{3})", REE_PAREN, kSuperfluous, 2 * d + 4},
        {"unexpected", open + u"*", REE_UNEXPECTED, Unexpected("*"), d + 1},
        {"empty_atom", Repeat(u"(", d - 1) + u"()+" + Repeat(u")", d - 1), REE_EMPTYATOM, kEmptyAtom, d + 2},
        {"bad_limit", open + u"a{2,1}" + close, REE_BADLIMIT, "invalid upper limit", d + 6},
        {"set_unclosed", open + u"[ab" + close, REE_NOSETEND, kNoSetEnd, 2 * d + 3},
        {"past_limit", open + u"(a)" + close, REE_NOMEMORY, kNoMemory, REX_UNSET},
    };
    bool ran = host::RunOnStack(host::kSmallStack, [&] {
        for (const DeepError &c : cases) {
            SCOPED_TRACE(c.name);
            host.log.clear();
            EXPECT_EQ(Compile(c.pattern), nullptr);
            EXPECT_EQ(RE_GetLastError(), c.code);
            EXPECT_EQ(REX_GetErrorOffset(), c.offset);
            int level = c.code == REE_NOMEMORY ? RE_LOG_INTERNAL : RE_LOG_ERROR;
            EXPECT_EQ(host.Reports(), (std::vector<host::LogLine>{{level, c.code, c.message}}));
            EXPECT_EQ(host.LiveBlocks(), 0u);
        }
    });
    if (!ran)
        GTEST_SKIP() << "this platform makes no thread with a stack of " << host::kSmallStack << " bytes";
}

// A compile that recursed by a few dozen bytes a level would still fit the
// small stack at the limit; the painted stack shows it. A frame takes 16
// bytes at least, so recursion at 1000 levels passes the 2 KiB that the
// deeper paths of the allocator and the sanitizers may add once.
TEST_F(DeepNestingTest, ACompileTouchesAsMuchStackAtTheLimitAsAtDepthOne) {
    const std::vector<std::pair<const char *, std::function<std::u16string(size_t)>>> shapes = {
        {"groups", [](size_t d) { return Repeat(u"(", d) + u"a" + Repeat(u")", d); }},
        {"alternatives", [](size_t d) { return Repeat(u"(a|", d) + u"b" + Repeat(u")", d); }},
        {"loops", [](size_t d) { return Repeat(u"(", d) + u"a" + Repeat(u")+", d); }},
        {"lazy_bounds", [](size_t d) { return Repeat(u"(", d) + u"a" + Repeat(u"){1,2}?", d < 12 ? d : 12) +
                                              Repeat(u")", d < 12 ? 0 : d - 12); }},
        {"repeated_nest", [](size_t d) { return Repeat(u"(", d) + u"a" + Repeat(u")", d) + u"{3}"; }},
        {"unclosed", [](size_t d) { return Repeat(u"(", d) + u"a"; }},
        {"unexpected", [](size_t d) { return Repeat(u"(", d) + u"*"; }},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.first);
        auto touched = [&](size_t depth) {
            const std::u16string pattern = shape.second(depth);
            return host::StackTouchedBy([&] { Compile(pattern); });
        };
        const size_t shallow = touched(1), deep = touched(kMaxGroupDepth);
        if (shallow == 0)
            GTEST_SKIP() << "this platform makes no thread on a stack of the test's own";
        EXPECT_LE(deep, shallow + 2048) << "at depth 1: " << shallow << " bytes";
    }
}

}  // namespace
}  // namespace hostile
