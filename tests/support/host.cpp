// The GoogleTest side of the test host; see host.h.
#include "host.h"

namespace host {

void Host::ExpectNoLeaks() const {
    EXPECT_EQ(LiveBlocks(), 0u) << "blocks still live";
    EXPECT_EQ(badFrees, 0) << "frees of blocks that were not live";
    EXPECT_EQ(reservedCalls, 0) << "calls of a reserved callback";
}

void PatternDeleter::operator()(RE_PATTERN *pattern) const {
    EXPECT_EQ(RE_DeletePattern(pattern), REE_OK);
}

void ReplacementDeleter::operator()(RE_WCHAR *replacement) const {
    EXPECT_EQ(RE_FreeReplacement(replacement), REE_OK);
}

// Each test starts from zeroed counters and disarmed faults, so RE_Init cannot meet a fault that
// an earlier test planned.
void HostTest::SetUp() {
    host.Reset();
    RE_CALLBACKS table = host.Callbacks();
    ASSERT_EQ(RE_Init(&table), REE_OK);
    host.log.clear();
}

void HostTest::ReopenSession() {
    EXPECT_EQ(RE_Close(), REE_OK);
    RE_CALLBACKS table = host.Callbacks();
    EXPECT_EQ(RE_Init(&table), REE_OK);
}

void HostTest::TearDown() {
    // Reset comes first so that no planned fault hits the calls below. It zeroes the counters but
    // keeps the live blocks, so a block left by the test body still reaches ExpectNoLeaks after
    // RE_Close.
    host.Reset();
    RE_SetOptions(0);
    EXPECT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\.[-]*+?(){}|")), REE_OK);
    EXPECT_EQ(RE_Close(), REE_OK);
    host.ExpectNoLeaks();
}

}  // namespace host
