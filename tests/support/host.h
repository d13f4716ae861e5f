// The GoogleTest side of the test host (the callbacks are in
// host_callbacks.h): HostTest wraps a test in RE_Init ... RE_Close and checks
// that nothing leaked; the deleters release handles and replacement strings.
#ifndef REGEXP_TESTS_SUPPORT_HOST_H
#define REGEXP_TESTS_SUPPORT_HOST_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host_callbacks.h"

namespace host {

// Deletes a pattern handle when it goes out of scope.
struct PatternDeleter {
    void operator()(RE_PATTERN *pattern) const;
};
using PatternPtr = std::unique_ptr<RE_PATTERN, PatternDeleter>;

// Frees a replacement string when it goes out of scope.
struct ReplacementDeleter {
    void operator()(RE_WCHAR *replacement) const;
};
using ReplacementPtr = std::unique_ptr<RE_WCHAR, ReplacementDeleter>;

// The code that call raises inside the library, for white-box tests of
// internals that raise instead of returning; a test failure and REE_OK when
// nothing is raised.
template <typename Call>
REE_RETCODE RaisedBy(Call call) {
    try {
        call();
    } catch (REE_RETCODE code) {
        return code;
    }
    ADD_FAILURE() << "nothing was raised";
    return REE_OK;
}

// Makes the host's malloc fail at each of a call's first `calls` blocks in
// turn: each run of call() must fail with REE_NOMEMORY, leave it as the last
// error and log `trace` (the call's entry trace) and the memory message;
// check() runs after each. The fault is disarmed at the end.
template <typename Call, typename Check>
void FailEachBlock(long calls, const char *trace, Call call, Check check) {
    Host &host = Host::Get();
    for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE(n);
        host.log.clear();
        host.mallocFault.FailAt(n);
        EXPECT_EQ(call(), REE_NOMEMORY);
        EXPECT_EQ(RE_GetLastError(), REE_NOMEMORY);
        EXPECT_EQ(host.log, (std::vector<LogLine>{{RE_LOG_TRACE, REE_OK, trace},
                                                  {RE_LOG_INTERNAL, REE_NOMEMORY, "Cannot REALLOC() enough memory!\n"}}));
        check();
    }
    host.mallocFault.Disarm();
}

// A test inside one library session: SetUp resets the host and runs RE_Init
// with the full table, then clears the log, so a test sees only its own
// lines. TearDown disarms the faults, puts the options word and the special
// characters back to their defaults, runs RE_Close and checks that every
// block came back.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Closes the session and opens it again with the same table: the library
    // forgets what it remembered of the host's foldcase, as a test must make
    // it do when it changes the mapping.
    void ReopenSession();

    Host &host = Host::Get();
};

}  // namespace host

#endif
