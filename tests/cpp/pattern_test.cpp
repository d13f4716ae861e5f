// regexp::Pattern: match, replace and group (an unset group told from an
// empty one), moves and ownership, pattern errors, memory exhaustion and the
// library's limits as regexp::Error with the library's code and message, and
// case-insensitive matching beyond ASCII.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "layer_fixture.h"

namespace {

using CppPatternTest = CppLayerTest;

// Replace and group calls read the result left by the latest match, so their order matters. The
// pattern is searched for anywhere in the text: in "xaabbb" the x is passed over, group 1 takes
// "aa" and group 2 takes "bbb".
TEST_F(CppPatternTest, MatchAndReplaceWithGroups) {
    regexp::Session session(Counted());
    regexp::Pattern pattern = session.compile(u"(a+)(b+)");
    EXPECT_FALSE(pattern.match(u"xyz"));
    ASSERT_TRUE(pattern.match(u"xaabbb"));
    // The result is the expanded template alone, without the unmatched x of the text: \2 gives
    // "bbb", \1 gives "aa", and the brackets and the dash are copied as they stand.
    EXPECT_EQ(pattern.replace(u"[\\2-\\1]"), u"[bbb-aa]");
    EXPECT_EQ(pattern.group(1), u"aa");
    EXPECT_EQ(pattern.group(2), u"bbb");
    EXPECT_EQ(pattern.group(3), std::nullopt) << "a group the pattern does not have";
    // A number from 1 to 9 that the pattern lacks, such as 3, gives nullopt, but 0 and 10 are out
    // of range and throw.
    EXPECT_THROW(pattern.group(0), std::out_of_range);
    EXPECT_THROW(pattern.group(10), std::out_of_range);
    // No new match comes between, so the UTF-8 overload still expands group 1 of the UTF-16 match
    // on "xaabbb".
    EXPECT_EQ(pattern.replace(std::string_view("<\\1>")), "<aa>");
    EXPECT_TRUE(pattern.match(std::string_view("\u00e4ab")));
    EXPECT_EQ(pattern.replace(u""), u"");
}

// On "ay" the second alternative matches at the y. Group 1 belongs to the alternative not taken,
// while group 3 is entered and finds no z, so it is set but empty.
TEST_F(CppPatternTest, GroupTellsAnUnsetGroupFromAnEmptyOne) {
    regexp::Session session(Counted());
    regexp::Pattern pattern = session.compile(u"(x)|(y)(z?)");
    ASSERT_TRUE(pattern.match(u"ay"));
    EXPECT_EQ(pattern.group(1), std::nullopt) << "took no part in the match";
    EXPECT_EQ(pattern.group(2), u"y");
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(pattern.group(3)) << "matched the empty string";
    EXPECT_EQ(*pattern.group(3), u"");
    // A failed match also discards the groups of the one before: group(2) must throw now instead
    // of still answering "y".
    ASSERT_FALSE(pattern.match(u"a"));
    try {
        pattern.group(2);
        ADD_FAILURE() << "no exception";
    } catch (const regexp::Error &error) {
        EXPECT_EQ(error.code(), REE_NOMATCH);
    }
}

TEST_F(CppPatternTest, TextIsCopiedAndEndsAtItsFirstNul) {
    regexp::Session session(Counted());
    regexp::Pattern pattern = session.compile(u"(b+)");
    std::u16string text = u"abbc";
    ASSERT_TRUE(pattern.match(text));
    // The new text has the same length, so a pattern that kept a view of the caller's buffer would
    // read "zz" for group 1.
    text.assign(u"zzzz");
    EXPECT_EQ(pattern.group(1), u"bb");
    // The explicit length 3 carries the NUL and the b into the view. The match sees only "a", so
    // b+ finds nothing.
    EXPECT_FALSE(pattern.match(std::u16string_view(u"a\0b", 3)));
}

TEST_F(CppPatternTest, ReplaceWithoutASuccessfulMatchThrowsNoMatch) {
    regexp::Session session(Counted());
    regexp::Pattern pattern = session.compile(u"a");
    // The first round never matches at all. The second matches and then fails, which shows that a
    // failed match withdraws the earlier success.
    for (bool matchFirst : {false, true}) {
        if (matchFirst) {
            ASSERT_TRUE(pattern.match(u"a"));
            ASSERT_FALSE(pattern.match(u"b"));
        }
        try {
            pattern.replace(u"x");
            ADD_FAILURE() << "no exception";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), REE_NOMATCH);
            // No message comes with this error, so message() is empty and what() gives the name of
            // the code instead.
            EXPECT_EQ(error.message(), "");
            EXPECT_STREQ(error.what(), "REE_NOMATCH");
        }
    }
}

TEST_F(CppPatternTest, MovesTransferTheHandle) {
    regexp::Session session(Counted());
    regexp::Pattern first = session.compile(u"a");
    regexp::Pattern second = session.compile(u"b");
    // The baseline with both compiled patterns alive. Moving a pattern must leave the count as it
    // is, and dropping a handle must lower it.
    std::size_t withBoth = host.LiveBlocks();
    regexp::Pattern moved(std::move(first));
    EXPECT_EQ(host.LiveBlocks(), withBoth);
    EXPECT_TRUE(moved.match(u"a"));
    moved = std::move(second);  // deletes the handle of "a"
    EXPECT_LT(host.LiveBlocks(), withBoth);
    EXPECT_TRUE(moved.match(u"b"));
    EXPECT_FALSE(moved.match(u"a"));
    regexp::Pattern &alias = moved;
    // The reference makes this an assignment of the object to itself. Deleting the old handle
    // before checking for that would destroy the very pattern being kept.
    moved = std::move(alias);
    EXPECT_TRUE(moved.match(u"b")) << "self-assignment keeps the handle";
    first = session.compile(u"c");  // a moved-from pattern can be assigned again
    EXPECT_TRUE(first.match(u"c"));
}

// One row of the table below: a pattern that must not compile, and the code and text its error
// must carry.
struct CompileFailure {
    std::u16string_view pattern;
    REE_RETCODE code;
    const char *message;
};

TEST_F(CppPatternTest, PatternErrorsCarryTheCodeAndTheLoggedMessage) {
    // Codes can be shared: REE_PAREN stands for both a missing and a superfluous parenthesis, and
    // only the message tells "(a" from "a)". In "a{2,1}" the upper limit 1 is below the lower
    // limit 2.
    const CompileFailure failures[] = {
        {u"", REE_EMPTYPATTERN, "empty regular expression"},
        {u"(a", REE_PAREN, "Missing ')'"},
        {u"a)", REE_PAREN, "superfluous parenthesis in regular expression"},
        {u"a**", REE_UNEXPECTED, "Unexpected character: '*' found (missing escape?)"},
        {u"[a", REE_NOSETEND, "no end of set (']') character"},
        {u"[\\W]", REE_SETEXCLUSIVE, "only inclusive predefined sets allowed within sets"},
        {u"a{2", REE_NOBRACE, "Missing '}'"},
        {u"a{2,1}", REE_BADLIMIT, "invalid upper limit"},
        {u"a\\", REE_TRAILINGESCAPE, "escape at end of string"},
        {u"\\x12", REE_BADHEX, "illegal hexadecimal spec."},
        {u"()*", REE_EMPTYATOM, "?, *, + or {} follows an empty atom"},
    };
    regexp::Session session(Counted());
    for (const CompileFailure &failure : failures) {
        SCOPED_TRACE(regexp::to_utf8(failure.pattern));
        try {
            session.compile(failure.pattern);
            ADD_FAILURE() << "compiled";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), failure.code);
            EXPECT_EQ(error.message(), failure.message);
            // These messages have no line feed at the end, so what() equals message(). Where a
            // message does end in one, what() drops it.
            EXPECT_STREQ(error.what(), failure.message);
        }
    }
}

// Every allocation of compile, match, replace, find and replace_all in turn
// fails; each failure is an Error with REE_NOMEMORY and the allocator's
// message, and leaks nothing.
TEST_F(CppPatternTest, MemoryExhaustionAtEachAllocationThrowsNoMemory) {
    regexp::Session session(Counted());
    using Prepared = std::optional<regexp::Pattern>;
    const auto compile = [&](Prepared &p) { p.emplace(session.compile(u"(\\w+)@(x|y)")); };
    const auto compileAndMatch = [&](Prepared &p) {
        compile(p);
        ASSERT_TRUE(p->match(u"mail: me@x"));
    };
    // The prepare step runs with no fault armed, and only run is measured and made to fail.
    // Compile has nothing to prepare, as it is itself the operation under test.
    const struct {
        const char *name;
        std::function<void(Prepared &)> prepare, run;
    } operations[] = {
        {"compile", [](Prepared &) {}, compile},
        {"match", compile, [](Prepared &p) { EXPECT_TRUE(p->match(u"mail: me@x")); }},
        {"replace", compileAndMatch, [](Prepared &p) { EXPECT_EQ(p->replace(u"\\2:\\1"), u"x:me"); }},
        {"find", compile, [](Prepared &p) { EXPECT_EQ(p->find(u"mail: me@x")[1], std::u16string_view(u"me")); }},
        {"replace_all", compile,
         [](Prepared &p) { EXPECT_EQ(p->replace_all(u"me@x, you@y", u"\\2:\\1"), u"x:me, y:you"); }},
    };
    for (const auto &operation : operations) {
        // A first pass without faults counts the malloc calls of run alone. Its block ends the
        // pattern before the failing rounds begin.
        long needed = 0;
        {
            Prepared pattern;
            operation.prepare(pattern);
            long before = host.mallocCalls;
            operation.run(pattern);
            needed = host.mallocCalls - before;
        }
        // With a count of zero the loop below would not run, and the test would pass without
        // checking anything.
        ASSERT_GT(needed, 0) << operation.name;
        for (long n = 1; n <= needed; ++n) {
            SCOPED_TRACE(std::string(operation.name) + ", allocation " + std::to_string(n));
            Prepared pattern;
            operation.prepare(pattern);
            // Armed after prepare, so that n counts allocations of run only. If run needs three,
            // the rounds fail the first, the second and the third in turn.
            host.mallocFault.FailAt(n);
            try {
                operation.run(pattern);
                ADD_FAILURE() << "succeeded";
            } catch (const regexp::Error &error) {
                EXPECT_EQ(error.code(), REE_NOMEMORY);
                EXPECT_EQ(error.message(), "Cannot REALLOC() enough memory!\n");
                EXPECT_STREQ(error.what(), "Cannot REALLOC() enough memory!") << "no word of limits";
            }
            // Disarmed before the next round, whose prepare step has to succeed.
            host.mallocFault.Disarm();
        }
    }
}

// A pattern past the compiler's limits fails as exhausted memory does, with
// the library's message; no malloc failed, so what() says which it was.
TEST_F(CppPatternTest, PatternPastTheLimitsSaysSo) {
    regexp::Session session(Counted());
    // Both patterns are short, but their repeat counts make them large: {65535} inside {7} asks
    // for 458,745 letters, and the second asks for 16,385 copies of a set of 256 characters.
    for (std::u16string_view tooLarge : {u"(a{65535}){7}", u"[\\x0100-\\x01FF]{16385}"}) {
        SCOPED_TRACE(regexp::to_utf8(tooLarge));
        try {
            session.compile(tooLarge);
            ADD_FAILURE() << "compiled";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), REE_NOMEMORY);
            EXPECT_EQ(error.message(), "Cannot REALLOC() enough memory!\n");
            EXPECT_STREQ(error.what(),
                         "Cannot REALLOC() enough memory! (the pattern is too large for the library's limits)");
            EXPECT_EQ(error.offset(), regexp::unset);
        }
    }
}

TEST_F(CppPatternTest, IgnoreCaseFoldsBeyondAscii) {
    regexp::Session session(Counted());
    session.set_options(RE_OPT_IGNORECASE);
    regexp::Pattern sigma = session.compile(u"^\u03c3+$");  // small sigma
    // The anchors make the match cover all three letters, so a single form that did not fold would
    // fail it.
    EXPECT_TRUE(sigma.match(u"\u03a3\u03c2\u03c3"));        // capital, final and small
    EXPECT_TRUE(session.compile(u"stra\u00dfe").match(u"STRA\u1e9eE"));  // capital sharp s
    // The three capitals lie outside the range U+0430 to U+044F and can match only through
    // folding.
    EXPECT_TRUE(session.compile(u"[\u0430-\u044f]+").match(u"\u041c\u0418\u0420"));
    EXPECT_TRUE(session.compile(u"k").match(u"\u212a")) << "Kelvin sign";
    session.set_options(0);
    // The pattern was compiled with the option on, yet clearing it on the session changes the
    // answer without a new compile.
    EXPECT_FALSE(sigma.match(u"\u03a3")) << "Ignore Case is read at each match";
}

}  // namespace
