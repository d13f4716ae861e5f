// RE_NewPattern when the host's callbacks fail part-way: malloc failing or
// throwing at each of its calls in turn, the dump callback throwing at each
// piece, the log throwing while an error is reported. Every attempt returns a
// null handle with the right code and gives every block back.
#include <string>
#include <vector>

#include "host.h"

namespace {

using host::HostTest;
using host::LogLine;
using host::RString;
using host::W;

const LogLine kTrace{RE_LOG_TRACE, REE_OK, "Function RE_NewPattern entered"};
const LogLine kNoMemory{RE_LOG_INTERNAL, REE_NOMEMORY, "Cannot REALLOC() enough memory!\n"};
const LogLine kUnexpected{RE_LOG_INTERNAL, REE_INTERNAL, "unexpected exception"};

// Patterns that between them allocate every kind of block of a compilation:
// the automaton, node arrays grown several times, literal strings, class
// copies, set strings (both passes), copies of repeated atoms, groups, forks
// and joins, the search prefix or the end anchor, the walk's own stack.
const std::u16string kPatterns[] = {
    u"(a|bc)*[x-z]\\d{2,3}?abcdefgh$",
    u"^(a)(b(c))|[^\\w-]+|\\s*?x",
    u"a{1,40}",
    u"((ab|cd)e{2}){3}",
};

class CompileMemoryTest : public HostTest {
protected:
    // Calls of malloc that a successful compile of pattern makes.
    long MallocCallsFor(const RString &pattern) {
        long before = host.mallocCalls;
        RE_PATTERN *handle = RE_NewPattern(pattern.c_str());
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(RE_DeletePattern(handle), REE_OK);
        return host.mallocCalls - before;
    }
};

TEST_F(CompileMemoryTest, AFailedAllocationAtAnyPointLeavesNothing) {
    for (const std::u16string &text : kPatterns) {
        RString pattern = W(text);
        SCOPED_TRACE(host::Utf8(pattern));
        long calls = MallocCallsFor(pattern);
        ASSERT_GT(calls, 10);
        for (long n = 1; n <= calls; ++n) {
            SCOPED_TRACE(n);
            host.log.clear();
            host.mallocFault.FailAt(n);
            EXPECT_EQ(RE_NewPattern(pattern.c_str()), nullptr);
            EXPECT_EQ(RE_GetLastError(), REE_NOMEMORY);
            EXPECT_EQ(host.log, (std::vector<LogLine>{kTrace, kNoMemory}));
            EXPECT_EQ(host.LiveBlocks(), 0u);
        }
        host.mallocFault.Disarm();
    }
}

// The automaton's block and its first node array come before the inner
// guard: a foreign exception there is not reported. Later ones are.
TEST_F(CompileMemoryTest, AThrowingMallocAtAnyPointLeavesNothing) {
    for (const std::u16string &text : kPatterns) {
        RString pattern = W(text);
        SCOPED_TRACE(host::Utf8(pattern));
        long calls = MallocCallsFor(pattern);
        for (long n = 1; n <= calls; ++n) {
            SCOPED_TRACE(n);
            host.log.clear();
            host.mallocFault.ThrowAt(n);
            EXPECT_EQ(RE_NewPattern(pattern.c_str()), nullptr);
            EXPECT_EQ(RE_GetLastError(), REE_INTERNAL);
            std::vector<LogLine> expected{kTrace};
            if (n > 2)
                expected.push_back(kUnexpected);
            EXPECT_EQ(host.log, expected);
            EXPECT_EQ(host.LiveBlocks(), 0u);
        }
        host.mallocFault.Disarm();
    }
}

TEST_F(CompileMemoryTest, AThrowingDumpAtAnyPieceLeavesNothing) {
    RString pattern = W(u"(a|b)*c[de]");
    host.dumpPieces.clear();
    MallocCallsFor(pattern);
    size_t pieces = host.dumpPieces.size();
    ASSERT_GT(pieces, 20u);
    for (size_t n = 1; n <= pieces; ++n) {
        SCOPED_TRACE(n);
        host.log.clear();
        host.dumpFault.ThrowAt(static_cast<long>(n));
        EXPECT_EQ(RE_NewPattern(pattern.c_str()), nullptr);
        EXPECT_EQ(RE_GetLastError(), REE_INTERNAL);
        EXPECT_EQ(host.log, (std::vector<LogLine>{kTrace, kUnexpected}));
        EXPECT_EQ(host.LiveBlocks(), 0u);
    }
}

TEST_F(CompileMemoryTest, ALogThatThrowsWhileAnErrorIsReportedLeavesNothing) {
    host.logFault.ThrowAt(2);  // the trace passes, the error report throws
    EXPECT_EQ(RE_NewPattern(RE_TEXT("(ab[cd]")), nullptr);
    EXPECT_EQ(RE_GetLastError(), REE_INTERNAL);
    EXPECT_EQ(host.log, (std::vector<LogLine>{kTrace, {RE_LOG_ERROR, REE_PAREN, "Missing ')'"}, kUnexpected}));
    EXPECT_EQ(host.LiveBlocks(), 0u);
}

}  // namespace
