// regexp::Session: opening and closing the library, sessions that join the
// open one and those it refuses, the lifetime that Patterns extend, the log
// and dump sinks, exceptions that sinks throw, calls from inside a callback,
// and the configuration setters.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "layer_fixture.h"

namespace {

using CppSessionTest = CppLayerTest;

TEST_F(CppSessionTest, OpensTheLibraryAndClosesItWithTheLastOwner) {
    ASSERT_TRUE(LibraryClosed());
    // Declared outside the block, so that the pattern outlives the Session object that made it.
    std::optional<regexp::Pattern> pattern;
    {
        regexp::Session session(Counted());
        EXPECT_FALSE(LibraryClosed());
        pattern.emplace(session.compile(u"a"));
    }
    EXPECT_FALSE(LibraryClosed()) << "the pattern keeps its session open";
    EXPECT_TRUE(pattern->match(u"cat"));
    pattern.reset();
    EXPECT_TRUE(LibraryClosed());
    // Closing gives every block back to the counting allocator. The session opened next shows that
    // the library can be opened again after a full close.
    EXPECT_EQ(host.LiveBlocks(), 0u);
    regexp::Session again(Counted());
    EXPECT_TRUE(again.compile(u"b").match(u"abc"));
}

// A second session with the same allocator joins the open one: each sees the
// log lines of its own calls, and the library closes with the last of them
// (whose sink receives the closing trace).
TEST_F(CppSessionTest, SecondSessionWithTheSameAllocatorJoins) {
    // Declared before the sessions and so destroyed after them, since the sinks write into these
    // strings for as long as a session or pattern can still log.
    std::string firstLog, secondLog;
    // Held in an optional so that the first session can end before the second, against the usual
    // order of destruction.
    std::optional<regexp::Session> first(std::in_place, Counted(regexp::log_into(firstLog, RE_LOG_TRACE)));
    regexp::Session second(Counted(regexp::log_into(secondLog, RE_LOG_TRACE)));
    EXPECT_EQ(secondLog, "") << "joining calls nothing";
    EXPECT_THROW(second.compile(u"a)"), regexp::Error);
    regexp::Pattern pattern = first->compile(u"b+");
    // Opening logs a close and then an init. The failed compile of the second session leaves no
    // line here, although both share one open library.
    EXPECT_EQ(firstLog,
              "Function RE_Close entered\nFunction RE_Init entered\nFunction RE_NewPattern entered\n");
    EXPECT_EQ(secondLog,
              "Function RE_NewPattern entered\nsuperfluous parenthesis in regular expression\n");
    first.reset();
    EXPECT_FALSE(LibraryClosed());
    EXPECT_TRUE(pattern.match(u"abb")) << "a pattern outlives its session while another holds the library";
    EXPECT_TRUE(second.compile(u"c").match(u"c"));
    // Cleared so that the check below sees only what the destruction of the pattern logs.
    secondLog.clear();
    {
        // Moving the pattern into a local of this block makes its handle go at the closing brace,
        // while the second session is still open.
        regexp::Pattern last = std::move(pattern);
    }
    EXPECT_EQ(secondLog, "") << "the first session's pattern calls go to the first session's sink";
}

TEST_F(CppSessionTest, LastSessionToGoClosesTheLibrary) {
    std::string log;
    std::optional<regexp::Session> first(std::in_place, Counted());
    {
        regexp::Session second(Counted(regexp::log_into(log, RE_LOG_TRACE)));
        // The session that opened the library goes first, and the library must stay open for the
        // one that joined.
        first.reset();
        EXPECT_FALSE(LibraryClosed());
    }
    // The sink of the joining session gets the closing line although that session did not open the
    // library. It is the only line, as joining logs nothing.
    EXPECT_EQ(log, "Function RE_Close entered\n");
    EXPECT_TRUE(LibraryClosed());
}

TEST_F(CppSessionTest, SessionWithSettingsTheOpenOneCannotServeIsRefused) {
    regexp::Session open(Counted());
    std::string dumps;
    const struct {
        const char *what;
        regexp::Settings settings;
        const char *message;
    } refusals[] = {
        {"another allocator", regexp::Settings{}, "regexp: the open session has another malloc or free"},
        {"a dump sink", Counted({}, regexp::dump_into(dumps)),
         "regexp: the open session has no dump sink, so the library writes no dump"},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        try {
            regexp::Session refused(refusal.settings);
            ADD_FAILURE() << "joined";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), REE_BADPARAM);
            EXPECT_EQ(error.message(), refusal.message);
            EXPECT_STREQ(error.what(), refusal.message);
        }
    }
    // The refused sessions closed nothing.
    EXPECT_TRUE(open.compile(u"a+").match(u"baa"));
}

// A Pattern made from its source alone holds a session of the default
// settings: it opens the library, or joins a session it can serve, and the
// library closes with the last such Pattern.
TEST_F(CppSessionTest, PatternWithoutASessionHoldsOneOfTheDefaultSettings) {
    ASSERT_TRUE(LibraryClosed());
    {
        regexp::Pattern word(u"(\\w+)");
        regexp::Pattern digits("[0-9]+");
        EXPECT_FALSE(LibraryClosed());
        EXPECT_EQ(*word.find(u"  ab")[1], u"ab");
        // Each run of digits is replaced as a whole: 1 and 22 give one # each.
        EXPECT_EQ(digits.replace_all(std::string_view("a1b22"), "#"), "a#b#");
        try {
            // The error is noticed at the end of the text, so the offset is 2, the length of "(a".
            // The check after the block also shows that a constructor that fails here gives up its
            // hold on the library.
            regexp::Pattern broken(u"(a");
            ADD_FAILURE() << "compiled";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), REE_PAREN);
            EXPECT_EQ(error.offset(), 2u);
        }
    }
    EXPECT_TRUE(LibraryClosed());
    {
        // A session of default settings has the same allocator as a pattern without a session, so
        // the pattern joins it.
        regexp::Session defaults;
        regexp::Pattern joined(u"b");
        EXPECT_TRUE(joined.search(u"abc"));
    }
    EXPECT_TRUE(LibraryClosed());
    regexp::Session counted(Counted());
    try {
        // The counting session is open now, and the default settings bring another malloc and
        // free, so the constructor throws before there is a pattern.
        regexp::Pattern refused(u"a");
        ADD_FAILURE() << "joined a session of another allocator";
    } catch (const regexp::Error &error) {
        EXPECT_EQ(error.code(), REE_BADPARAM);
        EXPECT_EQ(error.message(), "regexp: the open session has another malloc or free");
    }
}

TEST_F(CppSessionTest, LogSinkReceivesEveryLineWithLevelAndCode) {
    std::vector<host::LogLine> lines;
    regexp::Session session(Counted([&](int level, REE_RETCODE code, std::string_view message) {
        // The text is copied into a string, so the record does not depend on the view after the
        // sink returns.
        lines.push_back({level, code, std::string(message)});
    }));
    std::vector<host::LogLine> opening{{RE_LOG_TRACE, REE_OK, "Function RE_Close entered"},
                                       {RE_LOG_TRACE, REE_OK, "Function RE_Init entered"}};
    EXPECT_EQ(lines, opening);
    // Drops the opening lines, which would otherwise stand before those of the failed compile.
    lines.clear();
    EXPECT_THROW(session.compile(u"("), regexp::Error);
    // The trace line carries REE_OK, and the error line carries the code of the failure itself.
    std::vector<host::LogLine> failed{{RE_LOG_TRACE, REE_OK, "Function RE_NewPattern entered"},
                                      {RE_LOG_ERROR, REE_PAREN, "Missing ')'"}};
    EXPECT_EQ(lines, failed);
}

TEST_F(CppSessionTest, LogIntoCollectsReportsOneALine) {
    std::string reports, everything;
    {
        // Without a level, log_into leaves out trace lines, so the opening, the closing and the
        // function calls do not show up in the reports.
        regexp::Session session(Counted(regexp::log_into(reports)));
        EXPECT_THROW(session.compile(u"a)"), regexp::Error);
        EXPECT_THROW(session.set_special_chars(u"^$"), regexp::Error);
    }
    // Each report ends in exactly one line feed: the first message has none of its own and gets
    // one, while the second already ends in one and gets no other.
    EXPECT_EQ(reports,
              "superfluous parenthesis in regular expression\n"
              "Special character list is of wrong size!\n");
    {
        regexp::Session session(Counted(regexp::log_into(everything, RE_LOG_TRACE)));
    }
    EXPECT_EQ(everything,
              "Function RE_Close entered\nFunction RE_Init entered\nFunction RE_Close entered\n");
}

TEST_F(CppSessionTest, DumpSinkReceivesEachAutomatonWhole) {
    std::string dumps;
    regexp::Session session(Counted({}, regexp::dump_into(dumps)));
    session.compile(u"x\t(y)");
    // The search loop is visible in the nodes. It starts at fork 06, which goes on to 01 or, by
    // its alternate branch, to 05, which takes any character and returns to 06. The minimum
    // lengths add up along the way: 1 for y, 3 with x and the tab, and 4 at node 05 with its extra
    // character.
    EXPECT_EQ(dumps,
              "Automaton flags: Default\t  Start Node: 06\n\n"
              "Node: 01,  Next: 02,  Min. Target Length: 3,  Type: CLitsNode\n\tValue: \"x\\t\"\n"
              "Node: 02,  Next: 03,  Min. Target Length: 1,  Type: COpenNode\n\tParenthesis id.: 0\n"
              "Node: 03,  Next: 04,  Min. Target Length: 1,  Type: CCharNode\n\tValue: 'y'\n"
              "Node: 04,  Next: 00,  Min. Target Length: 0,  Type: CCloseNode\n\tParenthesis id.: 0\n"
              "Node: 05,  Next: 06,  Min. Target Length: 4,  Type: CAnyNode\n"
              "Node: 06,  Next: 01,  Min. Target Length: 3,  Type: CForkNode\n"
              "\tAlternate branch: 05\tFork Type: LOOP_ALT\n");
    // The sink appends, so the dump of the first compile has to go before the check for an empty
    // one.
    dumps.clear();
    EXPECT_THROW(session.compile(u"(a"), regexp::Error);
    EXPECT_EQ(dumps, "") << "a failed compilation writes no dump";
}

TEST_F(CppSessionTest, DumpShowsCharactersInUtf8AndJoinsSurrogatePairs) {
    std::string dumps;
    regexp::Session session(Counted({}, regexp::dump_into(dumps)));
    session.set_options(RE_OPT_EXACTMATCH);
    session.compile(u"\u00e9");
    EXPECT_NE(dumps.find("\tValue: '\u00e9'\n"), std::string::npos) << dumps;
    dumps.clear();
    session.compile(u"x\U0001F600");
    // The character is two UTF-16 units. Converting each half on its own would give two three-byte
    // sequences instead of the single four-byte one expected here.
    EXPECT_NE(dumps.find("\tValue: \"x\U0001F600\"\n"), std::string::npos) << dumps;
}

TEST_F(CppSessionTest, ExceptionOfASinkLeavesTheCallAndLeaksNothing) {
    // A type of its own, unrelated to regexp::Error, shows that the sink's exception arrives as
    // thrown and is not turned into an error of the layer.
    struct SinkFault {};
    bool throwInLog = false;
    regexp::Session session(Counted(
        [&](int level, REE_RETCODE, std::string_view) {
            // The flag is still false while the Session is constructed. Opening logs trace lines
            // too, and a throw there would leave no session to test.
            if (throwInLog && level == RE_LOG_TRACE) throw SinkFault{};
        },
        [](std::string_view) { throw SinkFault{}; }));
    EXPECT_THROW(session.compile(u"(a+)b"), SinkFault) << "from the dump sink";
    throwInLog = true;
    EXPECT_THROW(session.compile(u"(a+)b"), SinkFault) << "from the log sink; the new handle is deleted";
    EXPECT_THROW(session.set_word_chars(u"xyz"), SinkFault);
    throwInLog = false;
    // The session still works; the dump sink now throws after each compile.
    EXPECT_THROW(session.compile(u"a"), SinkFault);
}

TEST_F(CppSessionTest, CallFromInsideACallbackIsRefused) {
    // Still empty when the session opens and logs its first lines. The flag below keeps the sink
    // from using it until it is filled.
    std::optional<regexp::Pattern> inner;
    bool reenter = false;
    regexp::Session session(Counted([&](int, REE_RETCODE, std::string_view) {
        if (reenter) {
            // Cleared before the nested call, so that no later log line can enter this branch
            // again.
            reenter = false;
            inner->match(u"a");
        }
    }));
    inner.emplace(session.compile(u"a"));
    regexp::Pattern outer = session.compile(u"b");
    reenter = true;
    // The call refused is the one on the inner pattern. Its exception passes through the sink and
    // then leaves the outer match on the same thread.
    EXPECT_THROW(outer.match(u"b"), std::logic_error);
    EXPECT_TRUE(outer.match(u"b")) << "both patterns stay usable";
    EXPECT_TRUE(inner->match(u"a"));
}

TEST_F(CppSessionTest, SettersConfigureLaterPatterns) {
    regexp::Session session(Counted());
    regexp::Pattern before = session.compile(u"\\d+");
    session.set_digit_chars(u"01");
    // With an empty list \w matches no character at all, as the check on "abc" shows.
    session.set_word_chars(u"");
    // The place in the list decides the role. The # stands fourth, where the default list has the
    // dot, so a#c now matches "abc" and the dot is an ordinary character.
    session.set_special_chars(u"^$\\#[-]*+?(){}|");  // '#' is the any character
    EXPECT_TRUE(session.compile(u"^\\d+$").match(u"0110"));
    EXPECT_FALSE(session.compile(u"\\d").match(u"2"));
    EXPECT_TRUE(before.match(u"2")) << "an earlier pattern keeps its classes";
    EXPECT_FALSE(session.compile(u"\\w").match(u"abc"));
    EXPECT_TRUE(session.compile(u"a#c").match(u"abc"));
    EXPECT_FALSE(session.compile(u"a.c").match(u"abc"));
    session.set_lowercase_chars(u"\u00e4");
    session.set_uppercase_chars(u"\u00c4");
    EXPECT_TRUE(session.compile(u"^\\l\\u$").match(u"\u00e4\u00c4"));
}

TEST_F(CppSessionTest, SetOptionsReturnsThePreviousWord) {
    regexp::Session session(Counted());
    // The whole word comes back as it was given, including the bit 0x100, so the setter neither
    // masks nor rejects it.
    EXPECT_EQ(session.set_options(RE_OPT_IGNORECASE | 0x100u), 0u);
    EXPECT_EQ(session.set_options(0), RE_OPT_IGNORECASE | 0x100u);
}

TEST_F(CppSessionTest, SpecialCharacterListOfWrongSizeThrowsWithTheLibrarysMessage) {
    regexp::Session session(Counted());
    // The list must have exactly 15 characters. The first one here lacks the final | and has 14,
    // and the second has an x too many and makes 16.
    for (std::u16string_view list : {u"^$\\.[-]*+?(){}", u"^$\\.[-]*+?(){}|x"}) {
        try {
            session.set_special_chars(list);
            ADD_FAILURE() << "no exception";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), REE_BADPARAM);
            EXPECT_EQ(error.message(), "Special character list is of wrong size!\n");
            EXPECT_STREQ(error.what(), "Special character list is of wrong size!");
        }
    }
    EXPECT_TRUE(session.compile(u"a.c").match(u"abc")) << "the default list still applies";
}

}  // namespace
