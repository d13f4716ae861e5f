// Black-box tests of RE_SetSpecialChars and the four class setters: argument
// checks, messages, ownership of the copies and allocation failures. What the
// settings do to later patterns is tested with the compiler's dumps
// (tests/compile).
#include <string>
#include <vector>

#include "host.h"

namespace {

using host::HostTest;
using host::LogLine;
using host::RString;
using host::W;

using Setter = REE_RETCODE(RE_CALL *)(const RE_WCHAR *);

struct ClassSetter {
    const char *name;
    Setter set;
};

// The name in each row is the exact text the library puts into its entry trace, so
// Trace(setter.name) gives the expected log line. The loops below end with counts of four live
// blocks, one per row.
const ClassSetter kClassSetters[] = {
    {"RE_SetWordChars", RE_SetWordChars},
    {"RE_SetDigitChars", RE_SetDigitChars},
    {"RE_SetLowercaseChars", RE_SetLowercaseChars},
    {"RE_SetUppercaseChars", RE_SetUppercaseChars},
};

LogLine Trace(const char *name) {
    return {RE_LOG_TRACE, REE_OK, std::string("Function ") + name + " entered"};
}

const LogLine kNoMemory{RE_LOG_INTERNAL, REE_NOMEMORY, "Cannot REALLOC() enough memory!\n"};

using SetterTest = HostTest;

TEST_F(SetterTest, SpecialCharsOfTheWrongLengthAreRefused) {
    // The lists are 0, 14, 16 and 26 characters long, so the accepted length of fifteen is
    // approached from both sides, one short and one over.
    const RString lists[] = {W(u""), W(u"^$\\.[-]*+?(){}"), W(u"^$\\.[-]*+?(){}|#"),
                             W(u"abcdefghijklmnopqrstuvwxyz")};
    for (const RString &list : lists) {
        SCOPED_TRACE(host::Utf8(list));
        host.log.clear();
        EXPECT_EQ(RE_SetSpecialChars(list.c_str()), REE_BADPARAM);
        EXPECT_EQ(RE_GetLastError(), REE_BADPARAM);
        EXPECT_EQ(host.log, (std::vector<LogLine>{
                                Trace("RE_SetSpecialChars"),
                                {RE_LOG_ERROR, REE_BADPARAM, "Special character list is of wrong size!\n"}}));
    }
}

TEST_F(SetterTest, AnyFifteenCharactersAreAcceptedWithoutAllocating) {
    // The second list repeats one character fifteen times and the third holds the control
    // characters 1 to 15. Neither resembles the default list, so only the length can decide.
    const RString lists[] = {W(u"^$\\.[-]*+?(){}|"), W(u"aaaaaaaaaaaaaaa"), W(u"\x01\x02\x03\x04\x05\x06\x07\x08\t\n\v\f\r\x0e\x0f")};
    for (const RString &list : lists) {
        SCOPED_TRACE(host::Utf8(list));
        host.log.clear();
        EXPECT_EQ(RE_SetSpecialChars(list.c_str()), REE_OK);
        EXPECT_EQ(RE_GetLastError(), REE_OK);
        EXPECT_EQ(host.log, (std::vector<LogLine>{Trace("RE_SetSpecialChars")}));
    }
    EXPECT_EQ(host.mallocCalls, 0);
}

TEST_F(SetterTest, NullArgumentsAreRefusedSilentlyKeepingTheLastError) {
    // The one-character list leaves REE_BADPARAM as the last error. That differs from both REE_OK
    // and REE_NULLARG, so a null argument that stored anything would show up in the later check.
    ASSERT_EQ(RE_SetSpecialChars(RE_TEXT("x")), REE_BADPARAM);
    host.log.clear();
    EXPECT_EQ(RE_SetSpecialChars(nullptr), REE_NULLARG);
    for (const ClassSetter &setter : kClassSetters) {
        SCOPED_TRACE(setter.name);
        EXPECT_EQ(setter.set(nullptr), REE_NULLARG);
    }
    EXPECT_EQ(RE_GetLastError(), REE_BADPARAM);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(host.mallocCalls, 0);
}

TEST_F(SetterTest, EachSetterCopiesItsStringIntoOneGuardedBlock) {
    for (const ClassSetter &setter : kClassSetters) {
        SCOPED_TRACE(setter.name);
        host.log.clear();
        host.mallocSizes.clear();
        RString chars = W(u"abc");
        EXPECT_EQ(setter.set(chars.c_str()), REE_OK);
        EXPECT_EQ(host.log, (std::vector<LogLine>{Trace(setter.name)}));
        // Four characters of two bytes behind the 8-byte header.
        EXPECT_EQ(host.mallocSizes, (std::vector<size_t>{16}));
        chars[0] = u'z';  // the library kept a copy, not the host's string
    }
    // No setter released another's copy: the four class strings are held separately and coexist.
    EXPECT_EQ(host.LiveBlocks(), 4u);
}

TEST_F(SetterTest, TheEmptyClassIsACopyToo) {
    EXPECT_EQ(RE_SetWordChars(RE_TEXT("")), REE_OK);
    // An empty string still needs its NUL: one character of two bytes plus the 8-byte header makes
    // 10.
    EXPECT_EQ(host.mallocSizes, (std::vector<size_t>{10}));
    EXPECT_EQ(host.LiveBlocks(), 1u);
}

TEST_F(SetterTest, ASecondCallReleasesTheFirstCopy) {
    for (const ClassSetter &setter : kClassSetters) {
        SCOPED_TRACE(setter.name);
        ASSERT_EQ(setter.set(RE_TEXT("first")), REE_OK);
        // The counter keeps running through all rounds, including the free done by RE_Close, so
        // only the difference across the second call is meaningful.
        long freesBefore = host.freeCalls;
        EXPECT_EQ(setter.set(RE_TEXT("second")), REE_OK);
        EXPECT_EQ(host.freeCalls - freesBefore, 1);
        EXPECT_EQ(host.lastFreedMagic, 0u);  // the header is cleared on release
        EXPECT_EQ(host.LiveBlocks(), 1u);
        ASSERT_EQ(RE_Close(), REE_OK);  // restores the defaults and releases the copy
        EXPECT_EQ(host.LiveBlocks(), 0u);
        // RE_Close has uninstalled the callbacks, and the next setter would fail with
        // REE_NULLCALLBACK unless the table is installed again.
        RE_CALLBACKS table = host.Callbacks();
        ASSERT_EQ(RE_Init(&table), REE_OK);
    }
}

TEST_F(SetterTest, AFailedCopyKeepsThePreviousClassString) {
    for (const ClassSetter &setter : kClassSetters) {
        SCOPED_TRACE(setter.name);
        ASSERT_EQ(setter.set(RE_TEXT("kept")), REE_OK);
        host.log.clear();
        long freesBefore = host.freeCalls;
        // The fault is armed after "kept" has been stored, so it hits the allocation for "lost".
        // The setter must therefore allocate the new copy before it releases the old one; the
        // other order would leave the class without a string here.
        host.mallocFault.FailAt(1);
        EXPECT_EQ(setter.set(RE_TEXT("lost")), REE_NOMEMORY);
        EXPECT_EQ(RE_GetLastError(), REE_NOMEMORY);
        EXPECT_EQ(host.log, (std::vector<LogLine>{Trace(setter.name), kNoMemory}));
        EXPECT_EQ(host.freeCalls, freesBefore);  // the old copy is still in place
    }
    // Each round failed to replace its string, so the four "kept" copies are what remains.
    EXPECT_EQ(host.LiveBlocks(), 4u);
}

}  // namespace
