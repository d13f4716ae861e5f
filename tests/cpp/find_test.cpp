// regexp::Pattern's searches: find with its spans and group views (an unset
// group against an empty one), start offsets and flags, search, find_all
// with empty matches over the whole text or its first line, replace_all, the
// UTF-8 overloads with byte offsets, and the offset of a pattern error in
// regexp::Error, in the pattern's own units.
#include <string>

#include "layer_fixture.h"

namespace {

using CppFindTest = CppLayerTest;

// "[begin,end)" of a match, or "none".
template <class Char>
std::string Describe(const regexp::BasicMatch<Char> &match) {
    // Tested first because a failed match has regexp::unset for both ends, which would otherwise
    // be printed as numbers.
    if (!match) return "none";
    return "[" + std::to_string(match.begin()) + "," + std::to_string(match.end()) + ")";
}

// The matches of a range, space-separated, or "none".
template <class Range>
std::string DescribeAll(Range &&matches) {
    // The forwarding reference lets callers pass the temporary that find_all returns as well as a
    // named range.
    std::string out;
    for (const auto &match : matches)
        out += (out.empty() ? "" : " ") + Describe(match);
    // Even an empty match adds text such as "[0,0)", so an empty string here means that the range
    // held no match.
    return out.empty() ? "none" : out;
}

// A Match expands a template as RE_Replace does after the same match.
TEST_F(CppFindTest, ExpandFollowsTheRulesOfReplace) {
    regexp::Session session(Counted());
    regexp::Pattern pattern = session.compile(u"(a+)(x)?(b*)c");
    // The match is [1,6): group 1 is "aa", group 2 takes no part and group 3 is "bb". The template
    // "\1-\3" thus gives "aa-bb", and "<\2>" gives "<>".
    const std::u16string text = u"zaabbcz";
    regexp::Match match = pattern.find(text);
    // pattern.replace takes no text and works from the pattern's last match, so this call must
    // come before the loop.
    ASSERT_TRUE(pattern.match(text));
    for (const char16_t *templ : {u"", u"plain", u"\\1-\\3", u"<\\2>", u"\\0\\4\\9", u"\\\\1", u"\\", u"a\\",
                                  u"\\x\\1\\", u"\\3\\3\\1"})
        EXPECT_EQ(match.expand(templ), pattern.replace(templ)) << regexp::to_utf8(templ);
    // The literal is split because a hex escape takes as many hex digits as follow, and "aac"
    // would be swallowed by it.
    regexp::Utf8Match utf8 = pattern.find(std::string_view("\xC3\xA9" "aac"));
    EXPECT_EQ(utf8.expand("[\\1]"), "[aa]");
}

TEST_F(CppFindTest, FindGivesSpansAndGroupsTellingUnsetFromEmpty) {
    regexp::Session session(Counted());
    // On "xbz" the second alternative matches at 1: group 1 stays unset, group 2 is "b", and group
    // 3 matches empty at 2 because 'z' is not 'c'.
    regexp::Pattern pattern = session.compile(u"(a)|(b)(c?)");
    EXPECT_EQ(pattern.group_count(), 3u);
    regexp::Match match = pattern.find(u"xbz");
    ASSERT_TRUE(match);
    EXPECT_EQ(match.begin(), 1u);
    EXPECT_EQ(match.end(), 2u);
    EXPECT_EQ(match.str(), u"b");
    // One more than group_count(), since index 0 is the whole match.
    ASSERT_EQ(match.size(), 4u);
    EXPECT_EQ(match[0], std::u16string_view(u"b"));
    EXPECT_EQ(match[1], std::nullopt) << "a group that took no part";
    EXPECT_EQ(match[2], std::u16string_view(u"b"));
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(match[3]) << "a group that matched empty is set";
    EXPECT_EQ(*match[3], u"");
    EXPECT_EQ(match.span(1), std::nullopt);
    ASSERT_TRUE(match.span(3));
    EXPECT_EQ(match.span(3)->begin, 2u);
    EXPECT_EQ(match.span(3)->end, 2u);
    // Written out rather than with EXPECT_THROW so that the message can be compared; 4 is the
    // first index past the last group.
    try {
        match[4];
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range &error) {
        EXPECT_STREQ(error.what(), "regexp: no group 4 in this match (size 4)");
    }
    // "\2" gives "b"; the unset group 1, the empty group 3 and the nonexistent group 9 each give
    // nothing, which leaves the four bars side by side. "\x" and the backslash at the end are no
    // group references and stay as written.
    EXPECT_EQ(match.expand(u"<\\2>|\\1|\\3|\\9|\\x\\"), u"<b>||||\\x\\");

    // A failed match has size 0, so even index 0, the whole match, is out of range.
    regexp::Match none = pattern.find(u"xyz");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.begin(), regexp::unset);
    EXPECT_EQ(none.end(), regexp::unset);
    EXPECT_EQ(none.str(), u"");
    EXPECT_THROW(none[0], std::out_of_range);
}

// One call of find and its expected outcome. The views carry their lengths, so a text may contain
// NUL.
struct Search {
    const char *what;
    std::u16string_view pattern, text;
    std::size_t start;
    unsigned flags;
    const char *found;  // Describe() of find's match
};

TEST_F(CppFindTest, StartOffsetsFlagsAndNulInTheText) {
    // Offsets count from the beginning of the text, not from start: searching "abab" from 1 gives
    // [2,4). A start equal to the length is allowed and can still find an empty match. The NUL row
    // passes the length 3 explicitly, because a view made from the bare literal would end at the
    // NUL.
    const Search searches[] = {
        {"from the start", u"ab", u"abab", 0, 0, "[0,2)"},
        {"from an offset", u"ab", u"abab", 1, 0, "[2,4)"},
        {"at the end", u"b*", u"abab", 4, 0, "[4,4)"},
        {"the start anchor holds at 0 only", u"^a", u"aa", 1, 0, "none"},
        {"the end anchor holds at the end", u"a$", u"aa", 0, 0, "[1,2)"},
        {"the search stops at a line feed", u"b", u"a\nb", 0, 0, "none"},
        {"past line feeds", u"b", u"a\nb", 0, regexp::past_line_feeds, "[2,3)"},
        {"a start after the line feed", u"b", u"a\nb", 2, 0, "[2,3)"},
        {"ignore case", u"B", u"ab", 0, regexp::ignore_case, "[1,2)"},
        {"case kept", u"B", u"ab", 0, 0, "none"},
        {"NUL is a character", u"\\x0000b", std::u16string_view(u"a\0b", 3), 0, 0, "[1,3)"},
    };
    regexp::Session session(Counted());
    for (const Search &s : searches) {
        SCOPED_TRACE(s.what);
        regexp::Pattern pattern = session.compile(s.pattern);
        regexp::Match match = pattern.find(s.text, s.start, s.flags);
        EXPECT_EQ(Describe(match), s.found);
        // search must agree with find for the same text, start and flags.
        EXPECT_EQ(pattern.search(s.text, s.start, s.flags), static_cast<bool>(match));
    }
}

TEST_F(CppFindTest, StartPastTheEndOrAnUnknownFlagIsABadParameter) {
    regexp::Session session(Counted());
    regexp::Pattern pattern = session.compile(u"a");
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one braced list. Start 3 is one past the end of
    // "ab", the first offset that is refused.
    for (auto search : {+[](regexp::Pattern &p) { p.find(u"ab", 3); },
                        +[](regexp::Pattern &p) { p.search(u"ab", 0, 0x100); },
                        +[](regexp::Pattern &p) { p.find(std::string_view("ab"), 3); }}) {
        try {
            search(pattern);
            ADD_FAILURE() << "no exception";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), REE_BADPARAM);
            EXPECT_EQ(error.message(), "");
            EXPECT_EQ(error.offset(), regexp::unset);
        }
    }
}

struct Iteration {
    std::u16string_view pattern, text;
    unsigned flags;
    const char *matches;  // DescribeAll() of find_all
};

// Empty matches as other engines give them (PCRE2, Python): after an empty
// match the next search starts one code unit on; after a non-empty one an
// empty match may follow at once. The whole text is searched unless
// first_line keeps the matches that begin on the first line (its line feed
// included), also when a match runs past it.
TEST_F(CppFindTest, FindAllGivesEveryMatchEmptyOnesIncluded) {
    // In "baac", "a*" matches empty at 0, so the next search starts at 1 and finds [1,3). An empty
    // match follows at once at 3, and the search from 4 gives the last one at the end. With
    // first_line, "a[^x]" keeps [0,2), which takes in the line feed, but drops the match that
    // begins at 2, on the second line. "^a" matches once, since later searches start past 0.
    const Iteration iterations[] = {
        {u"a*", u"baac", 0, "[0,0) [1,3) [3,3) [4,4)"},
        {u"a*", u"", 0, "[0,0)"},
        {u"a+", u"baac", 0, "[1,3)"},
        {u"\\d+", u"1 22 333", 0, "[0,1) [2,4) [5,8)"},
        {u"x", u"abc", 0, "none"},
        {u"a", u"a\na", 0, "[0,1) [2,3)"},
        {u"a", u"a\na", regexp::first_line, "[0,1)"},
        {u"a[^x]", u"a\na\naa", 0, "[0,2) [2,4) [4,6)"},
        {u"a[^x]", u"a\na\naa", regexp::first_line, "[0,2)"},
        {u"\\n", u"a\nb\n", regexp::first_line, "[1,2)"},
        {u"b", u"ab", regexp::first_line, "[1,2)"},
        {u"^a", u"aaa", 0, "[0,1)"},
        {u"A", u"aA", regexp::ignore_case, "[0,1) [1,2)"},
    };
    regexp::Session session(Counted());
    for (const Iteration &i : iterations) {
        SCOPED_TRACE(regexp::to_utf8(i.pattern) + " over " + regexp::to_utf8(i.text));
        regexp::Pattern pattern = session.compile(i.pattern);
        EXPECT_EQ(DescribeAll(pattern.find_all(i.text, i.flags)), i.matches);
    }
}

TEST_F(CppFindTest, FirstLineWithPastLineFeedsIsABadParameter) {
    regexp::Session session(Counted());
    regexp::Pattern pattern = session.compile(u"a");
    const unsigned both = regexp::first_line | regexp::past_line_feeds;
    // The range that find_all returns is never walked here, so the error has to come from the call
    // itself and not from the first step of an iteration.
    for (auto walk : {+[](regexp::Pattern &p, unsigned flags) { p.find_all(u"a", flags); },
                      +[](regexp::Pattern &p, unsigned flags) { p.replace_all(std::string_view("a"), "b", flags); }}) {
        try {
            walk(pattern, both);
            ADD_FAILURE() << "no exception";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), REE_BADPARAM);
            EXPECT_STREQ(error.what(), "regexp: first_line and past_line_feeds together");
        }
    }
    // Here first_line is refused by find even without the other flag.
    EXPECT_THROW(pattern.find(u"a", 0, regexp::first_line), regexp::Error) << "a flag of find_all and replace_all";
}

TEST_F(CppFindTest, FindAllGivesTheGroupsOfEachMatchAndStartsOverAtBegin) {
    regexp::Session session(Counted());
    regexp::Pattern pattern = session.compile(u"(\\w+)=(\\d*)");
    std::u16string text = u"a=1, bc=, d=22";
    regexp::MatchRange pairs = pattern.find_all(text);
    // The second pass calls begin() on the same range again and must see the same matches from the
    // start.
    for (int pass = 0; pass < 2; ++pass) {
        std::u16string seen;
        // Both groups take part in each match, since "\d*" can match empty, so the optionals can
        // be dereferenced; "bc=" gives "<bc:>".
        for (const regexp::Match &pair : pairs)
            seen += u"<" + std::u16string(*pair[1]) + u":" + std::u16string(*pair[2]) + u">";
        EXPECT_EQ(seen, u"<a:1><bc:><d:22>") << "pass " << pass;
    }
    regexp::MatchRange::iterator it = pairs.begin();
    EXPECT_EQ(it->str(), u"a=1");
    ++it;
    EXPECT_EQ((*it)[1], std::u16string_view(u"bc"));
    // Postfix and prefix steps are both tried: this one moves from "bc=" to "d=22", the next one
    // to the end.
    it++;
    ++it;
    EXPECT_TRUE(it == pairs.end());
}

struct Replacement {
    std::u16string_view pattern, text, templ;
    unsigned flags;
    std::u16string_view result;
};

TEST_F(CppFindTest, ReplaceAllExpandsTheTemplateForEveryMatch) {
    // Text between matches is copied unchanged. For "a*" over "baac" the four matches [0,0),
    // [1,3), [3,3) and [4,4) each become "-", with 'b' and 'c' copied between them: "-b--c-". An
    // unset group expands to nothing, so "y" becomes "[]". In the last row neither "\\" nor "\0"
    // is a group reference, so the template appears as written, once for each of the two
    // characters.
    const Replacement replacements[] = {
        {u"(a+)", u"baac", u"<\\1>", 0, u"b<aa>c"},
        {u"a*", u"baac", u"-", 0, u"-b--c-"},
        {u"(\\w+)@(\\w+)", u"a@b, c@d", u"\\2 at \\1", 0, u"b at a, d at c"},
        {u"x", u"abc", u"y", 0, u"abc"},
        {u"b", u"ab\nb", u"B", 0, u"aB\nB"},
        {u"b", u"ab\nb", u"B", regexp::first_line, u"aB\nb"},
        {u"(x)?y", u"y xy", u"[\\1]", 0, u"[] [x]"},
        {u".", u"ab", u"\\\\1\\0", 0, u"\\\\1\\0\\\\1\\0"},
    };
    regexp::Session session(Counted());
    for (const Replacement &r : replacements) {
        SCOPED_TRACE(regexp::to_utf8(r.pattern) + " over " + regexp::to_utf8(r.text));
        regexp::Pattern pattern = session.compile(r.pattern);
        EXPECT_EQ(pattern.replace_all(r.text, r.templ, r.flags), r.result);
    }
}

// The UTF-8 overloads count bytes of the UTF-8 text: é is 2 bytes, the
// emoji 4 (a surrogate pair in UTF-16), an invalid byte 1.
TEST_F(CppFindTest, Utf8OffsetsAreBytes) {
    regexp::Session session(Counted());
    regexp::Pattern pattern = session.compile(std::string_view("\u00e9(b)(x)?"));
    // A named string, because the match holds views into it. In bytes, 'a' is at 0, é at 1 and 2,
    // 'b' at 3 and 'c' at 4, which makes the match [1,4) and group 1 start at 3.
    const std::string text = "a\u00e9bc";
    regexp::Utf8Match match = pattern.find(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(Describe(match), "[1,4)");
    EXPECT_EQ(match.str(), "\u00e9b");
    EXPECT_EQ(match[1], std::string_view("b"));
    EXPECT_EQ(match.span(1)->begin, 3u);
    EXPECT_EQ(match[2], std::nullopt);
    EXPECT_EQ(match.str().data(), text.data() + 1) << "a view into the text given";

    regexp::Pattern letter = session.compile(u"[a-z\u00e9]");
    // The emoji fills bytes 3 to 6 and the invalid byte is at 8. Neither is in the set, but both
    // count towards the offsets of 'y' and 'z'.
    EXPECT_EQ(DescribeAll(letter.find_all(std::string_view("\u00e9x\U0001F600y\xFFz"))), "[0,2) [2,3) [7,8) [9,10)");
    EXPECT_EQ(Describe(letter.find(std::string_view("\u00e9\u00e9\u00e9"), 2)), "[2,4)") << "a start in bytes";
    // Byte 1 is the second half of é. The search does not go back to that character but finds the
    // 'a' at byte 3.
    EXPECT_EQ(Describe(letter.find(std::string_view("\u00e9 a"), 1)), "[3,4)") << "a start inside a character";
    EXPECT_TRUE(letter.search(std::string_view("\U0001F600z"), 4));
    EXPECT_FALSE(letter.search(std::string_view("z\U0001F600"), 1));
    EXPECT_EQ(letter.replace_all(std::string_view("\u00e9\U0001F600a"), std::string_view("<\u00e8>")),
              "<\u00e8>\U0001F600<\u00e8>");

    regexp::Pattern pair = session.compile(u"(\U0001F600)+");  // a quantifier takes one code unit
    // The group makes the quantifier repeat the whole surrogate pair; without it, only the second
    // unit would repeat. Two emojis in a row are bytes 0 to 7, the space is byte 8, and the last
    // emoji ends at 13.
    EXPECT_EQ(DescribeAll(pair.find_all(std::string_view("\U0001F600\U0001F600 \U0001F600"))), "[0,8) [9,13)");
}

struct PatternError {
    std::u16string_view pattern;
    REE_RETCODE code;
    std::size_t offset, utf8Offset;  // in code units of the pattern, in bytes of its UTF-8 form
};

// The offset counts the units of the pattern as given: code units of a
// UTF-16 pattern, bytes of a UTF-8 one (as the offsets of a Utf8Match do).
TEST_F(CppFindTest, PatternErrorsCarryTheirOffset) {
    // An unmatched ')' is reported at its own position, an unclosed group or set at the end of the
    // pattern. In the row with two euro signs, ')' follows 2 code units but 6 bytes.
    const PatternError errors[] = {
        {u"ab)c", REE_PAREN, 2, 2},
        {u"[a", REE_NOSETEND, 2, 2},
        {u"x\u00e9**", REE_UNEXPECTED, 4, 5},
        {u"caf\u00e9(", REE_PAREN, 5, 6},
        {u"\U0001F600(", REE_PAREN, 3, 5},
        {u"\u20ac\u20ac)", REE_PAREN, 2, 6},
        {u"", REE_EMPTYPATTERN, 0, 0},
    };
    regexp::Session session(Counted());
    for (const PatternError &e : errors) {
        SCOPED_TRACE(regexp::to_utf8(e.pattern));
        try {
            session.compile(e.pattern);
            ADD_FAILURE() << "compiled";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), e.code);
            EXPECT_EQ(error.offset(), e.offset);
        }
        // The same pattern again as UTF-8: the code must not change, only the unit of the offset.
        try {
            session.compile(regexp::to_utf8(e.pattern));
            ADD_FAILURE() << "compiled";
        } catch (const regexp::Error &error) {
            EXPECT_EQ(error.code(), e.code);
            EXPECT_EQ(error.offset(), e.utf8Offset) << "UTF-8";
        }
    }
    // The session still compiles after all the refusals above.
    regexp::Pattern pattern = session.compile(u"a");
    try {
        // No match was made with this pattern, so there is nothing to replace from. The error must
        // carry unset rather than an offset left over from the failed compilations.
        pattern.replace(u"x");
        ADD_FAILURE() << "no exception";
    } catch (const regexp::Error &error) {
        EXPECT_EQ(error.offset(), regexp::unset) << "a failure that is not a pattern error";
    }
}

}  // namespace
