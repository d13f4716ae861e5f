// White-box tests of the services under the frame: the guarded allocator and
// its block header, the internal check and its message, raising and logging,
// the callback check, and the predefined-set table.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/char_classes.h"
#include "host.h"
#include "util/diagnostics.h"
#include "util/library_state.h"
#include "util/memory.h"

namespace {

using host::HostTest;
using host::RaisedBy;
using host::LogLine;

const LogLine kNoMemory{RE_LOG_INTERNAL, REE_NOMEMORY, "Cannot REALLOC() enough memory!\n"};

// Matches "Assertion failed at file <name> line <digits>: <text>".
void ExpectAssertion(const std::string &message, const char *file, const char *text) {
    std::string head = std::string("Assertion failed at file ") + file + " line ";
    ASSERT_EQ(message.compare(0, head.size(), head), 0) << message;
    size_t digits = message.find_first_not_of("0123456789", head.size());
    ASSERT_NE(digits, std::string::npos) << message;
    EXPECT_GT(digits, head.size()) << message;
    EXPECT_NE(message[head.size()], '0') << message;
    EXPECT_EQ(message.substr(digits), std::string(": ") + text);
}

// Mirrors the two 32-bit words the allocator puts before the data. The size counts the data bytes
// without these 8 header bytes.
struct Header {
    uint32_t magic;
    uint32_t size;
};

// Steps back one Header, 8 bytes, from the data pointer. This is valid only for pointers handed
// out by the guarded allocator, such as those from MemAlloc, MemStrDup or New.
const Header &HeaderOf(const void *data) {
    return *(static_cast<const Header *>(data) - 1);
}

using AllocatorTest = HostTest;

TEST_F(AllocatorTest, ABlockSitsBehindAnEightByteHeader) {
    struct Case {
        size_t asked;
        size_t recorded;
    };
    // A request for 0 bytes is raised to 1, so the host is asked for 9 bytes; 7 becomes 15 and 100
    // becomes 108.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{7, 7}, Case{100, 100}}) {
        SCOPED_TRACE(c.asked);
        host.mallocSizes.clear();
        void *data = MemAlloc(c.asked);
        EXPECT_EQ(host.mallocSizes, (std::vector<size_t>{c.recorded + 8}));
        const Header &header = HeaderOf(data);
        EXPECT_EQ(header.magic, 0x12345678u);
        EXPECT_EQ(header.size, c.recorded);
        // The host knows the block by the address of its header, so the header is the very start
        // of what malloc returned and the address that must go back to free.
        EXPECT_EQ(host.live.count(const_cast<Header *>(&header)), 1u);
        MemFree(data);
        EXPECT_EQ(host.lastFreedMagic, 0u);
        EXPECT_EQ(host.LiveBlocks(), 0u);
    }
}

TEST_F(AllocatorTest, StrDupCopiesTheStringWithItsNul) {
    struct Case {
        const char16_t *text;
        size_t asked;
    };
    // The last text is five characters: a, b, c, 0x00FF and 0xFFFF. With the NUL that is 6 * 2 + 8
    // = 20 bytes, and neither unusual value may be mistaken for the end of the string.
    for (Case c : {Case{u"", 10}, Case{u"a", 12}, Case{u"abc\x00ff\xFFFF", 20}}) {
        host.mallocSizes.clear();
        char16_t *copy = MemStrDup(c.text);
        EXPECT_EQ(host.mallocSizes, (std::vector<size_t>{c.asked}));
        EXPECT_EQ(std::u16string(copy), std::u16string(c.text));
        EXPECT_EQ(HeaderOf(copy).size, c.asked - 8);
        MemFree(copy);
    }
}

TEST_F(AllocatorTest, FreeOfNullCallsNothingEvenWithoutCallbacks) {
    // The table is emptied so that a call through any callback would go through a null pointer. It
    // is put back before the checks because later calls need it.
    RE_CALLBACKS saved = callbacks;
    callbacks = RE_CALLBACKS{};
    MemFree(nullptr);
    callbacks = saved;
    EXPECT_EQ(host.freeCalls, 0);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(AllocatorTest, AFailedMallocRaisesNoMemory) {
    host.mallocFault.FailAt(1);
    EXPECT_EQ(RaisedBy([] { MemAlloc(16); }), REE_NOMEMORY);
    EXPECT_EQ(LastError(), REE_NOMEMORY);
    EXPECT_EQ(host.log, (std::vector<LogLine>{kNoMemory}));
    EXPECT_EQ(host.mallocCalls, 1);
}

TEST_F(AllocatorTest, SizesBeyondTheHeaderFieldAreRefusedBeforeMalloc) {
    // Adding the 8-byte header to the first two sizes would wrap round to 7 and 0, a tiny block
    // for a huge request. The third does not wrap with a 64-bit size_t but no longer fits the
    // 32-bit size field.
    for (size_t size : {SIZE_MAX, SIZE_MAX - 7, size_t(UINT32_MAX) + 1}) {
        SCOPED_TRACE(size);
        host.log.clear();
        EXPECT_EQ(RaisedBy([size] { MemAlloc(size); }), REE_NOMEMORY);
        EXPECT_EQ(host.log, (std::vector<LogLine>{kNoMemory}));
    }
    EXPECT_EQ(host.mallocCalls, 0);
}

// MemRealloc raises at a damaged header; MemFree, which destructors call,
// logs and stores the same failure and records it instead of throwing.
TEST_F(AllocatorTest, ADamagedHeaderFailsTheMagicCheckAndIsNotFreed) {
    struct Case {
        const char *name;
        void (*release)(void *);
        bool raises;  // else the failure is recorded
    };
    // MemRealloc is given size 0, which would fail its own "size != 0" check. The message expected
    // below is the one about the magic, so the header is tested before the size.
    const Case cases[] = {
        {"MemRealloc", [](void *data) { MemRealloc(data, 0); }, true},
        {"MemFree", [](void *data) { MemFree(data); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.log.clear();
        // The clean release at the end of a round adds to the counter and the failures leave their
        // marks, so the counter, last error and failure record are reset before the next round.
        host.freeCalls = 0;
        LastError() = REE_OK;
        ResetHostFreeFailure();
        void *data = MemAlloc(4);
        Header &header = const_cast<Header &>(HeaderOf(data));
        header.magic = 0xDEADBEEF;
        if (c.raises)
            EXPECT_EQ(RaisedBy([&] { c.release(data); }), REE_INTERNAL);
        else
            c.release(data);
        // A failure is either thrown or recorded, not both: the record stays clear for MemRealloc
        // and is set for MemFree.
        EXPECT_EQ(HostFreeFailed(), !c.raises);
        EXPECT_EQ(LastError(), REE_INTERNAL);
        EXPECT_EQ(host.freeCalls, 0);
        EXPECT_EQ(header.magic, 0xDEADBEEFu);
        ASSERT_EQ(host.log.size(), 1u);
        EXPECT_EQ(host.log[0].level, RE_LOG_INTERNAL);
        EXPECT_EQ(host.log[0].code, REE_INTERNAL);
        ExpectAssertion(host.log[0].message, "memory.cpp", "p1[0] == magic");
        // The block was refused, not released, so the magic is repaired to let a normal MemFree
        // return it to the host.
        header.magic = 0x12345678;
        MemFree(data);
    }
    // The MemFree round leaves its failure recorded, and it must not carry over into whatever runs
    // next.
    ResetHostFreeFailure();
}

TEST_F(AllocatorTest, ReallocChecksItsCallbacksAndTheSize) {
    struct Case {
        const char *text;
        void (*damage)(RE_CALLBACKS &);
        size_t size;
    };
    const Case cases[] = {
        {"callbacks.malloc != 0", [](RE_CALLBACKS &t) { t.malloc = nullptr; }, 4},
        {"callbacks.free != 0", [](RE_CALLBACKS &t) { t.free = nullptr; }, 4},
        {"size != 0", [](RE_CALLBACKS &) {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        host.log.clear();
        RE_CALLBACKS saved = callbacks;
        c.damage(callbacks);
        // RaisedBy catches the exception and returns its code, so the line after it that restores
        // the callbacks is reached. All three cases yield REE_INTERNAL; the condition text in the
        // message tells which check failed.
        tagREE_RETCODE code = RaisedBy([&c] { MemRealloc(nullptr, c.size); });
        callbacks = saved;
        EXPECT_EQ(code, REE_INTERNAL);
        ASSERT_EQ(host.log.size(), 1u);
        EXPECT_EQ(host.log[0].level, RE_LOG_INTERNAL);
        ExpectAssertion(host.log[0].message, "memory.cpp", c.text);
    }
    EXPECT_EQ(host.mallocCalls, 0);
}

TEST_F(AllocatorTest, NewConstructsInAGuardedBlockAndGivesItBackOnAThrow) {
    struct Throws {
        Throws() { throw REE_BADPARAM; }
    };
    // The one malloc shows that the block was obtained before the constructor ran. No live block
    // afterwards means New released it and let the constructor's own code through unchanged.
    EXPECT_EQ(RaisedBy([] { New<Throws>(); }), REE_BADPARAM);
    EXPECT_EQ(host.mallocCalls, 1);
    EXPECT_EQ(host.LiveBlocks(), 0u);

    int *value = New<int>(42);
    EXPECT_EQ(*value, 42);
    EXPECT_EQ(HeaderOf(value).size, sizeof(int));
    Delete(value);
    Delete(static_cast<int *>(nullptr));
}

using DiagnosticsTest = HostTest;

TEST_F(DiagnosticsTest, AssertMessageHasItsFixedForm) {
    struct Case {
        const char *text, *file;
        unsigned line;
        const char *expected;
    };
    // The directory part is dropped after either kind of slash. The last two rows cover the ends
    // of the unsigned range: 0 prints as a single digit and 4294967295 must not come out negative.
    const Case cases[] = {
        {"size != 0", "memory.cpp", 42, "Assertion failed at file memory.cpp line 42: size != 0"},
        {"this", "/work/src/compile/parser.cpp", 7, "Assertion failed at file parser.cpp line 7: this"},
        {"exit", "C:\\src\\automaton\\node_table.cpp", 1000, "Assertion failed at file node_table.cpp line 1000: exit"},
        {"x", "f.c", 0, "Assertion failed at file f.c line 0: x"},
        {"x", "f.c", 4294967295u, "Assertion failed at file f.c line 4294967295: x"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(AssertMessage(c.text, c.file, c.line), c.expected);
}

TEST_F(DiagnosticsTest, AssertMessageIsCutToItsBuffer) {
    // The text alone is longer than the result may be. The message stops at 255 characters, with
    // the beginning kept and the end of the condition lost.
    std::string text(400, 'c');
    std::string message = AssertMessage(text.c_str(), "f.c", 1);
    EXPECT_EQ(message.size(), 255u);
    EXPECT_EQ(message.compare(0, 32, "Assertion failed at file f.c lin"), 0);
}

TEST_F(DiagnosticsTest, RaisesLogAtTheirLevelStoreAndThrow) {
    struct Case {
        void (*raise)(tagREE_RETCODE, const char *);
        int level;
    };
    for (Case c : {Case{RaiseError, RE_LOG_ERROR}, Case{RaiseInternal, RE_LOG_INTERNAL}}) {
        host.log.clear();
        // The last error is cleared in each round, because both cases store REE_BADHEX and the
        // second would otherwise pass on the value left by the first.
        LastError() = REE_OK;
        EXPECT_EQ(RaisedBy([&c] { c.raise(REE_BADHEX, "illegal hexadecimal spec."); }), REE_BADHEX);
        EXPECT_EQ(LastError(), REE_BADHEX);
        EXPECT_EQ(host.log, (std::vector<LogLine>{{c.level, REE_BADHEX, "illegal hexadecimal spec."}}));
    }
}

TEST_F(DiagnosticsTest, RaisesWithoutALogStillStoreAndThrow) {
    auto saved = callbacks.log;
    // Only the log line depends on this callback: the code is still stored and thrown, and a
    // direct LogMessage returns quietly.
    callbacks.log = nullptr;
    LastError() = REE_OK;
    EXPECT_EQ(RaisedBy([] { RaiseError(REE_PAREN, "Missing ')'"); }), REE_PAREN);
    EXPECT_EQ(LastError(), REE_PAREN);
    LogMessage(RE_LOG_TRACE, REE_OK, "not written");
    callbacks.log = saved;
    EXPECT_TRUE(host.log.empty());
}

TEST_F(DiagnosticsTest, TheInternalCheckNamesItsConditionAsWritten) {
    int depth = 3;
    // The condition is turned into text with its inner quotes intact, and the file named is the
    // one where the check is written, here this test file. The passing check further down must
    // leave the log at one line.
    EXPECT_EQ(RaisedBy([depth] { RE_CHECK(depth < 2 && "deep"); }), REE_INTERNAL);
    ASSERT_EQ(host.log.size(), 1u);
    ExpectAssertion(host.log[0].message, "internal_services_test.cpp", "depth < 2 && \"deep\"");
    RE_CHECK(depth == 3);
    EXPECT_EQ(host.log.size(), 1u);
}

TEST_F(DiagnosticsTest, TheCallbackCheckTestsTheSixRequiredCallbacks) {
    struct Case {
        const char *field;
        void (*clear)(RE_CALLBACKS &);
        bool required;
    };
    const Case cases[] = {
        {"malloc", [](RE_CALLBACKS &t) { t.malloc = nullptr; }, true},
        {"free", [](RE_CALLBACKS &t) { t.free = nullptr; }, true},
        {"reserved1", [](RE_CALLBACKS &t) { t.reserved1 = nullptr; }, true},
        {"reserved2", [](RE_CALLBACKS &t) { t.reserved2 = nullptr; }, true},
        {"reserved3", [](RE_CALLBACKS &t) { t.reserved3 = nullptr; }, true},
        {"foldcase", [](RE_CALLBACKS &t) { t.foldcase = nullptr; }, true},
        {"dump", [](RE_CALLBACKS &t) { t.dump = nullptr; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        host.log.clear();
        RE_CALLBACKS saved = callbacks;
        c.clear(callbacks);
        // The flag lets one loop cover both outcomes, since the dump row must come through without
        // an exception.
        bool raised = false;
        try {
            CheckCallbacks();
        } catch (tagREE_RETCODE code) {
            raised = true;
            EXPECT_EQ(code, REE_NULLCALLBACK);
        }
        // The full table goes back before the expectations, so a failed one cannot leave a damaged
        // table for the next round.
        callbacks = saved;
        EXPECT_EQ(raised, c.required);
        if (c.required)
            EXPECT_EQ(host.log, (std::vector<LogLine>{{RE_LOG_INTERNAL, REE_NULLCALLBACK,
                                                       "NULL callback function pointer!\n"}}));
        else
            EXPECT_TRUE(host.log.empty());
    }
}

using ClassTableTest = HostTest;

TEST_F(ClassTableTest, TheDefaultsAreInPlace) {
    EXPECT_EQ(std::u16string(specialchars), u"^$\\.[-]*+?(){}|");
    EXPECT_EQ(std::u16string(RE_WHITESPACE), u" \t\r\n\v");
    struct Row {
        char16_t letter;
        TokenKind kind;
        const char16_t *set;
    };
    // The rows must stay in the order of predefsets, because they are compared by index. Each pair
    // of small and capital letter shares one set and differs only in NODE_INCL or NODE_EXCL.
    const Row rows[] = {
        {u'w', NODE_INCL, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"},
        {u'W', NODE_EXCL, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"},
        {u'd', NODE_INCL, u"0123456789"},
        {u'D', NODE_EXCL, u"0123456789"},
        {u's', NODE_INCL, u" \t\r\n\v"},
        {u'S', NODE_EXCL, u" \t\r\n\v"},
        {u'l', NODE_INCL, u"abcdefghijklmnopqrstuvwxyz"},
        {u'L', NODE_EXCL, u"abcdefghijklmnopqrstuvwxyz"},
        {u'u', NODE_INCL, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {u'U', NODE_EXCL, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    };
    size_t i = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(static_cast<char>(row.letter));
        EXPECT_EQ(predefsets[i].letter, row.letter);
        EXPECT_EQ(predefsets[i].kind, row.kind);
        const PredefSet *found = FindPredefinedSet(row.letter);
        // Comparing addresses shows that the lookup returns the table's own row. Its set member
        // points to the variable holding the class string, hence the double dereference below.
        ASSERT_EQ(found, &predefsets[i]);
        EXPECT_EQ(std::u16string(*found->set), row.set);
        ++i;
    }
    // After the ten rows the index stands at the end marker, whose letter is 0.
    EXPECT_EQ(predefsets[i].letter, 0u);
    EXPECT_EQ(predefsets[i].kind, NODE_LIT);
    // The low byte of 0x157 is 0x57, the code of W, so a lookup that cut letters to 8 bits would
    // wrongly find a set. The NUL must not match the end marker either.
    for (char16_t letter : {u'x', u'a', char16_t(0x157), u'\0'})
        EXPECT_EQ(FindPredefinedSet(letter), nullptr);
}

TEST_F(ClassTableTest, TheTableYieldsTheCurrentClassStrings) {
    ASSERT_EQ(RE_SetDigitChars(RE_TEXT("01")), REE_OK);
    // One setter call changes both d and D, because their rows refer to the same class string. The
    // table itself is not rewritten; it yields whatever string is current, including the default
    // after RE_Close.
    EXPECT_EQ(std::u16string(*FindPredefinedSet(u'd')->set), u"01");
    EXPECT_EQ(std::u16string(*FindPredefinedSet(u'D')->set), u"01");
    ASSERT_EQ(RE_Close(), REE_OK);
    EXPECT_EQ(std::u16string(*FindPredefinedSet(u'd')->set), u"0123456789");
    RE_CALLBACKS table = host.Callbacks();
    ASSERT_EQ(RE_Init(&table), REE_OK);
}

TEST_F(ClassTableTest, SpecialCharactersAreThoseOfTheCurrentList) {
    for (char16_t c : std::u16string(u"^$\\.[-]*+?(){}|"))
        EXPECT_TRUE(IsSpecial(c)) << static_cast<char>(c);
    // The low byte of 0x12E is 0x2E, the full stop, which catches a comparison on 8 bits only. The
    // NUL must not match the terminator of the list.
    for (char16_t c : {u'\0', u'a', u'#', u',', char16_t(0x12E)})
        EXPECT_FALSE(IsSpecial(c)) << int(c);
    // Only the full stop is exchanged for '#', which keeps the list at the required fifteen
    // characters. One character gains its special role and the other loses it.
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\#[-]*+?(){}|")), REE_OK);
    EXPECT_TRUE(IsSpecial(u'#'));
    EXPECT_FALSE(IsSpecial(u'.'));
    // RE_Close leaves the list in force.
    ASSERT_EQ(RE_Close(), REE_OK);
    EXPECT_TRUE(IsSpecial(u'#'));
    RE_CALLBACKS table = host.Callbacks();
    ASSERT_EQ(RE_Init(&table), REE_OK);
}

}  // namespace
