// Black-box tests of the export frame and the set-up calls: RE_Init with its
// embedded RE_Close, RE_Close, RE_GetLastError, RE_SetOptions, the entry
// traces, the last error, and the uninitialised state.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host.h"

namespace {

using host::Host;
using host::HostFault;
using host::LogLine;

const LogLine kCloseTrace{RE_LOG_TRACE, REE_OK, "Function RE_Close entered"};
const LogLine kInitTrace{RE_LOG_TRACE, REE_OK, "Function RE_Init entered"};

// Starts each test with the library closed and the host's records empty;
// ends it closed, with every block back.
class FrameTest : public ::testing::Test {
protected:
    // Closing comes before the reset because RE_Close may still log and free through the host, and
    // those records must not count in the test. The last error is not fixed by this: it depends on
    // whether the library was open, so tests that rely on REE_NULLCALLBACK call RE_Close once
    // more.
    void SetUp() override {
        RE_Close();  // not initialised from here on, whatever ran before
        host.Reset();
        table = host.Callbacks();
    }
    // The option word outlives RE_Close, so it is set to 0 here or it would leak into the next
    // test. RE_Close then returns any class copies still held, which has to happen before the leak
    // check.
    void TearDown() override {
        host.Reset();
        RE_SetOptions(0);
        RE_Close();
        host.ExpectNoLeaks();
    }

    Host &host = Host::Get();
    // Each test gets a fresh table from SetUp and may change its fields before passing it to
    // RE_Init.
    RE_CALLBACKS table{};
};

// A framed export called in one of the tables below: its result as an int
// (pointer exports: 0 for null), and its entry trace.
struct FramedCall {
    const char *name;
    std::function<long()> call;
};

// The arguments pass each export's own checks, so what a caller sees comes from the frame. Null is
// a valid argument for RE_DeletePattern and RE_FreeReplacement, which return REE_OK for it once
// the library is initialised.
std::vector<FramedCall> FramedCallsWithValidArguments() {
    // Static storage lets the lambda that uses the list do so without a capture and keeps the list
    // alive after this function returns.
    static const RE_WCHAR special[] = RE_TEXT("^$\\.[-]*+?(){}|");
    return {
        {"RE_Close", [] { return long{RE_Close()}; }},
        {"RE_SetSpecialChars", [] { return long{RE_SetSpecialChars(special)}; }},
        {"RE_SetWordChars", [] { return long{RE_SetWordChars(RE_TEXT("ab"))}; }},
        {"RE_SetDigitChars", [] { return long{RE_SetDigitChars(RE_TEXT("01"))}; }},
        {"RE_SetLowercaseChars", [] { return long{RE_SetLowercaseChars(RE_TEXT("ab"))}; }},
        {"RE_SetUppercaseChars", [] { return long{RE_SetUppercaseChars(RE_TEXT("AB"))}; }},
        {"RE_DeletePattern", [] { return long{RE_DeletePattern(nullptr)}; }},
        {"RE_FreeReplacement", [] { return long{RE_FreeReplacement(nullptr)}; }},
        {"RE_NewPattern", [] { return RE_NewPattern(RE_TEXT("a")) ? 1L : 0L; }},
    };
}

TEST_F(FrameTest, EveryFramedExportFailsWithNullCallbackBeforeInit) {
    for (const FramedCall &framed : FramedCallsWithValidArguments()) {
        SCOPED_TRACE(framed.name);
        // RE_NewPattern can only return null on failure; the reason is available through
        // RE_GetLastError, which is checked for every row.
        long expected = std::string(framed.name) == "RE_NewPattern" ? 0 : REE_NULLCALLBACK;
        EXPECT_EQ(framed.call(), expected);
        EXPECT_EQ(RE_GetLastError(), REE_NULLCALLBACK);
    }
    EXPECT_EQ(host.mallocCalls, 0);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(FrameTest, PreChecksComeBeforeTheCallbackCheck) {
    // Closing a library that is already closed fails and stores REE_NULLCALLBACK, which gives the
    // checks below a known starting value.
    RE_Close();
    ASSERT_EQ(RE_GetLastError(), REE_NULLCALLBACK);
    // The setters' null check leaves the last error alone ...
    EXPECT_EQ(RE_SetSpecialChars(nullptr), REE_NULLARG);
    EXPECT_EQ(RE_SetWordChars(nullptr), REE_NULLARG);
    EXPECT_EQ(RE_SetDigitChars(nullptr), REE_NULLARG);
    EXPECT_EQ(RE_SetLowercaseChars(nullptr), REE_NULLARG);
    EXPECT_EQ(RE_SetUppercaseChars(nullptr), REE_NULLARG);
    EXPECT_EQ(RE_GetLastError(), REE_NULLCALLBACK);
    // ... the pointer exports store it.
    EXPECT_EQ(RE_NewPattern(nullptr), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_NULLARG);
}

TEST_F(FrameTest, InitWritesTheTraceOfItsEmbeddedCloseThenItsOwn) {
    EXPECT_EQ(RE_Init(&table), REE_OK);
    // The library was closed before this call, yet the trace of the embedded RE_Close reaches the
    // host's log. The new table is thus already installed when that close runs.
    EXPECT_EQ(host.log, (std::vector<LogLine>{kCloseTrace, kInitTrace}));
    EXPECT_EQ(RE_GetLastError(), REE_OK);
    EXPECT_EQ(host.mallocCalls, 0);
}

TEST_F(FrameTest, InitClearsAnEarlierLastError) {
    RE_Close();
    ASSERT_EQ(RE_GetLastError(), REE_NULLCALLBACK);
    EXPECT_EQ(RE_Init(&table), REE_OK);
    EXPECT_EQ(RE_GetLastError(), REE_OK);
}

TEST_F(FrameTest, InitWithoutLogAndDumpSucceeds) {
    // The log and dump callbacks are optional. A setter called afterwards still works and simply
    // leaves no trace.
    table.log = nullptr;
    table.dump = nullptr;
    EXPECT_EQ(RE_Init(&table), REE_OK);
    EXPECT_EQ(RE_GetLastError(), REE_OK);
    EXPECT_EQ(RE_SetWordChars(RE_TEXT("xyz")), REE_OK);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(FrameTest, InitRefusesANullTableWithoutTouchingAnything) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    // Five characters instead of fifteen leave REE_BADPARAM behind, so the check after
    // RE_Init(nullptr) can tell an untouched last error from a stored REE_NULLARG.
    EXPECT_EQ(RE_SetSpecialChars(RE_TEXT("short")), REE_BADPARAM);
    host.log.clear();

    EXPECT_EQ(RE_Init(nullptr), REE_NULLARG);
    EXPECT_EQ(RE_GetLastError(), REE_BADPARAM);
    EXPECT_TRUE(host.log.empty());
    // The installed table is still in place.
    EXPECT_EQ(RE_SetWordChars(RE_TEXT("w")), REE_OK);
}

TEST_F(FrameTest, InitRefusesEveryMissingRequiredCallback) {
    struct Missing {
        const char *field;
        void (*clear)(RE_CALLBACKS &);
    };
    const Missing cases[] = {
        {"malloc", [](RE_CALLBACKS &t) { t.malloc = nullptr; }},
        {"free", [](RE_CALLBACKS &t) { t.free = nullptr; }},
        {"reserved1", [](RE_CALLBACKS &t) { t.reserved1 = nullptr; }},
        {"reserved2", [](RE_CALLBACKS &t) { t.reserved2 = nullptr; }},
        {"reserved3", [](RE_CALLBACKS &t) { t.reserved3 = nullptr; }},
        {"foldcase", [](RE_CALLBACKS &t) { t.foldcase = nullptr; }},
    };
    // This sets the last error that each refused RE_Init must leave alone: it returns REE_BADPARAM
    // but does not store it. The setter at the end of each round fails with REE_NULLCALLBACK and
    // so stores the same value again for the next round.
    RE_Close();
    ASSERT_EQ(RE_GetLastError(), REE_NULLCALLBACK);
    for (const Missing &missing : cases) {
        SCOPED_TRACE(missing.field);
        // Starting from a complete table in each round makes the cleared field the only possible
        // cause of the refusal.
        RE_CALLBACKS incomplete = host.Callbacks();
        missing.clear(incomplete);
        EXPECT_EQ(RE_Init(&incomplete), REE_BADPARAM);
        EXPECT_EQ(RE_GetLastError(), REE_NULLCALLBACK);
        EXPECT_TRUE(host.log.empty());
        // Nothing was installed.
        EXPECT_EQ(RE_SetWordChars(RE_TEXT("w")), REE_NULLCALLBACK);
    }
}

TEST_F(FrameTest, InitKeepsItsOwnCopyOfTheTable) {
    RE_CALLBACKS scratch = host.Callbacks();
    ASSERT_EQ(RE_Init(&scratch), REE_OK);
    // If the library had kept only the address, it would now find null callbacks and the setter
    // would return REE_NULLCALLBACK instead of allocating one block.
    scratch = RE_CALLBACKS{};
    EXPECT_EQ(RE_SetWordChars(RE_TEXT("abc")), REE_OK);
    EXPECT_EQ(host.LiveBlocks(), 1u);
}

TEST_F(FrameTest, SecondInitRestoresTheDefaultClassesThroughTheNewTable) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    ASSERT_EQ(RE_SetWordChars(RE_TEXT("abc")), REE_OK);
    ASSERT_EQ(RE_SetUppercaseChars(RE_TEXT("ABC")), REE_OK);
    ASSERT_EQ(host.LiveBlocks(), 2u);
    long freesBefore = host.freeCalls;
    host.log.clear();

    EXPECT_EQ(RE_Init(&table), REE_OK);
    EXPECT_EQ(host.LiveBlocks(), 0u);
    // Two frees match the two replaced classes. The digit and lowercase classes still had their
    // built-in strings, which did not come from the host's malloc and are not handed to its free.
    EXPECT_EQ(host.freeCalls - freesBefore, 2);
    EXPECT_EQ(host.log, (std::vector<LogLine>{kCloseTrace, kInitTrace}));
}

// The embedded RE_Close may fail part-way (here the host's free throws while
// a replaced class goes back); RE_Init installs the table and succeeds all
// the same.
TEST_F(FrameTest, InitSucceedsWhenItsEmbeddedCloseFails) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    ASSERT_EQ(RE_SetWordChars(RE_TEXT("abc")), REE_OK);
    ASSERT_EQ(host.LiveBlocks(), 1u);
    // The address is noted now because the block will still be listed as live after its free
    // throws, and the test has to find it again to release it.
    void *kept = host.live.begin()->first;
    host.log.clear();
    // The next free is the one in the embedded RE_Close that returns the "abc" copy. The log
    // expected below holds just the two traces, so this failure is not reported there either.
    host.freeFault.ThrowAt(1);
    EXPECT_EQ(RE_Init(&table), REE_OK);
    EXPECT_EQ(RE_GetLastError(), REE_OK);
    EXPECT_EQ(host.log, (std::vector<LogLine>{kCloseTrace, kInitTrace}));
    EXPECT_EQ(RE_SetDigitChars(RE_TEXT("01")), REE_OK);  // installed and working
    // The block whose free threw is still the host's.
    ASSERT_EQ(host.live.count(kept), 1u);
    // The library has given this block up, so the test releases it by hand. Removing it from the
    // live list as well keeps the leak check in TearDown from counting it.
    host.live.erase(kept);
    std::free(kept);
}

TEST_F(FrameTest, CloseTracesRestoresTheClassesAndUninstalls) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    ASSERT_EQ(RE_SetDigitChars(RE_TEXT("01")), REE_OK);
    ASSERT_EQ(RE_SetLowercaseChars(RE_TEXT("xy")), REE_OK);
    host.log.clear();

    EXPECT_EQ(RE_Close(), REE_OK);
    EXPECT_EQ(host.log, (std::vector<LogLine>{kCloseTrace}));
    EXPECT_EQ(RE_GetLastError(), REE_OK);
    EXPECT_EQ(host.LiveBlocks(), 0u);

    // Uninstalled: nothing reaches the log any more.
    EXPECT_EQ(RE_Close(), REE_NULLCALLBACK);
    EXPECT_EQ(RE_GetLastError(), REE_NULLCALLBACK);
    EXPECT_EQ(host.log.size(), 1u);
}

TEST_F(FrameTest, EveryFramedExportWritesItsEntryTraceFirst) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    for (const FramedCall &framed : FramedCallsWithValidArguments()) {
        if (std::string(framed.name) == "RE_Close" || std::string(framed.name) == "RE_NewPattern")
            continue;  // RE_Close uninstalls the log; patterns have tests of their own
        SCOPED_TRACE(framed.name);
        host.log.clear();
        EXPECT_EQ(framed.call(), REE_OK);
        // With valid arguments the trace is the whole log. The assertion also stops the test
        // before host.log[0] is read from an empty vector.
        ASSERT_EQ(host.log.size(), 1u);
        EXPECT_EQ(host.log[0],
                  (LogLine{RE_LOG_TRACE, REE_OK, std::string("Function ") + framed.name + " entered"}));
    }
}

TEST_F(FrameTest, GetLastErrorAndSetOptionsHaveNoFrame) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    // The refused empty list leaves an error that a framed call would overwrite. RE_SetOptions and
    // two reads in a row must leave it unchanged, so reading the last error does not clear it.
    EXPECT_EQ(RE_SetSpecialChars(RE_TEXT("")), REE_BADPARAM);
    host.log.clear();

    EXPECT_EQ(RE_SetOptions(RE_OPT_IGNORECASE), 0u);
    EXPECT_EQ(RE_GetLastError(), REE_BADPARAM);
    EXPECT_EQ(RE_GetLastError(), REE_BADPARAM);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(FrameTest, SetOptionsReturnsTheWordItReplacesUndefinedBitsIncluded) {
    // Works without RE_Init.
    EXPECT_EQ(RE_SetOptions(0xFFFFFFF0u), 0u);
    // Each call returns the word stored by the call before it. 0xFFFFFFF0 comes back whole, so
    // bits without a meaning are not masked off on the way in or out.
    EXPECT_EQ(RE_SetOptions(RE_OPT_EXACTMATCH), 0xFFFFFFF0u);
    EXPECT_EQ(RE_SetOptions(RE_OPT_IGNORECASE | RE_OPT_EXACTMATCH), RE_OPT_EXACTMATCH);
    EXPECT_EQ(RE_SetOptions(0), RE_OPT_IGNORECASE | RE_OPT_EXACTMATCH);
}

TEST_F(FrameTest, OptionsSurviveCloseAndInit) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    RE_SetOptions(0x105);
    ASSERT_EQ(RE_Close(), REE_OK);
    ASSERT_EQ(RE_Init(&table), REE_OK);
    // The option word has no getter in use here; it is read back as the value that the next
    // RE_SetOptions replaces, which also leaves 0 for later tests.
    EXPECT_EQ(RE_SetOptions(0), 0x105u);
}

// Ignore Case is read at every match, by every pattern; Exact Match is taken
// by a pattern when it is created and kept.
TEST_F(FrameTest, IgnoreCaseActsAtMatchTimeExactMatchAtCreation) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    // This pattern is created while the option word is 0, and the next one after Exact Match is
    // set. Both have the same text, so a difference in their results comes from the options at
    // creation.
    host::PatternPtr searching(RE_NewPattern(RE_TEXT("abc")));
    RE_SetOptions(RE_OPT_EXACTMATCH);
    host::PatternPtr exact(RE_NewPattern(RE_TEXT("abc")));
    ASSERT_TRUE(searching && exact);
    // Exact Match is set in the option word at this moment, but this pattern was created without
    // it and still finds "abc" inside "xabcx".
    EXPECT_EQ(RE_Match(searching.get(), RE_TEXT("xabcx")), REE_MATCH);
    EXPECT_EQ(RE_Match(exact.get(), RE_TEXT("xabcx")), REE_NOMATCH);
    EXPECT_EQ(RE_Match(exact.get(), RE_TEXT("abc")), REE_MATCH);

    // This replaces the whole word, so Exact Match is now off. The second pattern still refuses
    // "xabc" below because it kept the setting from its creation, while Ignore Case takes effect
    // for both existing patterns.
    RE_SetOptions(RE_OPT_IGNORECASE);
    EXPECT_EQ(RE_Match(searching.get(), RE_TEXT("xABCx")), REE_MATCH);
    EXPECT_EQ(RE_Match(exact.get(), RE_TEXT("AbC")), REE_MATCH);
    EXPECT_EQ(RE_Match(exact.get(), RE_TEXT("xabc")), REE_NOMATCH);

    RE_SetOptions(0);
    EXPECT_EQ(RE_Match(searching.get(), RE_TEXT("xABCx")), REE_NOMATCH);
    EXPECT_EQ(RE_Match(exact.get(), RE_TEXT("abcx")), REE_NOMATCH);
}

TEST_F(FrameTest, NoMatchIsAResultNotAnError) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    host::PatternPtr pattern(RE_NewPattern(RE_TEXT("z")));
    ASSERT_TRUE(pattern);
    // A failing call first puts REE_BADPARAM in place. REE_OK after the match then shows that
    // REE_NOMATCH is returned to the caller without being stored as the last error.
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("")), REE_BADPARAM);
    host.log.clear();
    EXPECT_EQ(RE_Match(pattern.get(), RE_TEXT("abc")), REE_NOMATCH);
    EXPECT_EQ(RE_GetLastError(), REE_OK);
    EXPECT_EQ(host.log, (std::vector<LogLine>{{RE_LOG_TRACE, REE_OK, "Function RE_Match entered"}}));
}

TEST_F(FrameTest, ASuccessfulCallClearsTheLastError) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    // Sixteen characters are one too many, which gives an error for the next successful call to
    // clear.
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("0123456789abcdef")), REE_BADPARAM);
    ASSERT_EQ(RE_GetLastError(), REE_BADPARAM);
    EXPECT_EQ(RE_DeletePattern(nullptr), REE_OK);
    EXPECT_EQ(RE_GetLastError(), REE_OK);
}

TEST_F(FrameTest, AnExceptionFromTheLogDuringTheEntryTraceLeavesTheExport) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    // The first log call after this is the setter's entry trace. An exception thrown there passes
    // through to the caller as HostFault, unlike one thrown during the work itself, which is
    // turned into a return code.
    host.logFault.ThrowAt(1);
    EXPECT_THROW(RE_SetWordChars(RE_TEXT("abc")), HostFault);
    EXPECT_EQ(host.LiveBlocks(), 0u);  // the work never ran
}

TEST_F(FrameTest, AnExceptionFromTheLogWhileReportingARaiseBecomesInternal) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    host.logFault.ThrowAt(2);  // the trace passes, the error report throws
    // Without the fault this call would return REE_BADPARAM. The exception from the log replaces
    // that code, both in the result and in the last error.
    EXPECT_EQ(RE_SetSpecialChars(RE_TEXT("short")), REE_INTERNAL);
    EXPECT_EQ(RE_GetLastError(), REE_INTERNAL);
}

TEST_F(FrameTest, AnExceptionFromMallocBecomesInternalWithoutAReport) {
    ASSERT_EQ(RE_Init(&table), REE_OK);
    host.log.clear();
    // A malloc that throws is treated differently from one that returns null: the latter gives
    // REE_NOMEMORY with a log line, while this gives REE_INTERNAL and leaves only the entry trace
    // in the log.
    host.mallocFault.ThrowAt(1);
    EXPECT_EQ(RE_SetWordChars(RE_TEXT("abc")), REE_INTERNAL);
    EXPECT_EQ(RE_GetLastError(), REE_INTERNAL);
    EXPECT_EQ(host.log, (std::vector<LogLine>{{RE_LOG_TRACE, REE_OK, "Function RE_SetWordChars entered"}}));
    EXPECT_EQ(host.LiveBlocks(), 0u);
}

}  // namespace
