// Runs every hostile case (hostile_cases.h) on a thread with a 64 KiB stack:
// the compile fails with its code and the exact report, or the match gives
// its answer on every engine; a failed compile takes only as many blocks as
// the automaton cap allows; every block comes back.
#include <gtest/gtest.h>

#include "compile/limits.h"
#include "engines.h"
#include "hostile_cases.h"
#include "hostile_support.h"
#include "thread_stack.h"

namespace hostile {
namespace {

class HostileTableTest : public HostileTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileTableTest, FailsCleanlyOrAnswers) {
    const HostileCase &c = GetParam();
    RE_SetOptions(c.options);
    bool ran = host::RunOnStack(host::kSmallStack, [&] {
        host::PatternPtr pattern = Compile(c.pattern);
        ASSERT_EQ(RE_GetLastError(), c.compile);
        if (c.compile != REE_OK) {
            EXPECT_EQ(pattern, nullptr);
            EXPECT_EQ(host.LiveBlocks(), 0u) << "a failed compile kept blocks";
            // Each node takes at most two blocks (itself and its string), the
            // table's array one block per doubling.
            EXPECT_LE(host.mallocCalls, long(kMaxNodes) * 3 + 64) << "the compile did not fail at once";
            std::vector<host::LogLine> reports = host.Reports();
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].code, c.compile);
            if (c.compile == REE_NOMEMORY) {
                EXPECT_EQ(reports[0], (host::LogLine{RE_LOG_INTERNAL, REE_NOMEMORY, "Cannot REALLOC() enough memory!\n"}));
            }
            return;
        }
        ASSERT_NE(pattern, nullptr);
        EXPECT_LE(NodeCount(pattern.get()), kMaxNodes);
        for (Engine engine : host::kEngines) {
            SCOPED_TRACE(host::EngineName(engine));
            EXPECT_EQ(Match(pattern.get(), c.text, engine), c.match);
            EXPECT_EQ(RE_GetLastError(), REE_OK);
            host::ReplacementPtr replacement(RE_Replace(pattern.get(), RE_TEXT("<\\1>")));
            EXPECT_EQ(replacement != nullptr, c.match == REE_MATCH);
        }
    });
    if (!ran)
        GTEST_SKIP() << "this platform makes no thread with a stack of " << host::kSmallStack << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileTableTest, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase> &info) { return info.param.name; });

}  // namespace
}  // namespace hostile
