// Every special character reassigned to odd characters (letters, digits,
// controls next to NUL, surrogates, the ends of the 16-bit range): a pattern
// written with the new characters compiles and matches exactly as the same
// pattern with the default characters, texts and results translated alike.
#include <gtest/gtest.h>

#include "hostile_support.h"

namespace hostile {
namespace {

const std::u16string kDefaults = u"^$\\.[-]*+?(){}|";

// The character at each position of `from` becomes the one at the same
// position of `to`; every other character stays.
std::u16string Translate(const std::u16string &s, const std::u16string &from, const std::u16string &to) {
    std::u16string out = s;
    for (char16_t &c : out) {
        size_t role = from.find(c);
        if (role != std::u16string::npos)
            c = to[role];
    }
    return out;
}

struct Outcome {
    REE_RETCODE compile;
    REE_RETCODE match = REE_NOMATCH;
    std::u16string groups;  // the expansion of "\1#\2#\3" after a match
    bool operator==(const Outcome &o) const {
        return compile == o.compile && match == o.match && groups == o.groups;
    }
};

std::ostream &operator<<(std::ostream &out, const Outcome &o) {
    return out << "{compile " << o.compile << ", match " << o.match << ", groups "
               << host::Utf8(host::RString(o.groups.begin(), o.groups.end())) << "}";
}

class ReassignedSpecialsTest : public HostileTest, public ::testing::WithParamInterface<std::u16string> {
protected:
    Outcome Run(const std::u16string &specials, const std::u16string &pattern, const std::u16string &text) {
        host::RString list(specials.begin(), specials.end());
        EXPECT_EQ(RE_SetSpecialChars(list.c_str()), REE_OK);
        host::PatternPtr compiled = Compile(pattern);
        Outcome outcome{RE_GetLastError(), REE_NOMATCH, {}};
        if (!compiled)
            return outcome;
        outcome.match = Match(compiled.get(), text);
        host::ReplacementPtr groups(RE_Replace(compiled.get(), RE_TEXT("\\1#\\2#\\3")));
        if (groups)
            outcome.groups.assign(groups.get(), groups.get() + std::char_traits<RE_WCHAR>::length(groups.get()));
        return outcome;
    }
};

// The patterns use the literals x, y, z and space, which none of the lists
// below holds, and no class escapes: a translated text may hold class members.
TEST_P(ReassignedSpecialsTest, SyntaxFollowsThePositions) {
    const std::u16string &specials = GetParam();
    const char16_t *patterns[] = {
        u"(x+)y|z",       u"^(x|y)*?z$",  u"[x-z]{2,3}(y?)", u"([^x]+)",     u"(x.y)",     u"(x{1,2})+?y",
        u"\\.x\\(\\\\",   u"[xy-]+( )", u"(((x)))|y+?",   u"x\\|y(z|)",   u"[]x]+",     u"x{2,}(y{0,1})",
        u"(x|)+",         u"x**",         u"(x",             u"x)",          u"[x-",       u"x{2",
        u"[^\\]x]",       u"*x",          u"x{3,1}",         u"(|x|y)(z)",   u"$x^",       u"x\\",
    };
    const char16_t *texts[] = {u"xxy", u"z", u"xyz", u"yyxz", u"x.y", u".x(\\", u"ab- ", u"x|yz", u"]]x", u"xxxy", u""};
    for (const char16_t *pattern : patterns) {
        for (const char16_t *text : texts) {
            SCOPED_TRACE(host::Utf8(host::W(pattern)) + " on " + host::Utf8(host::W(text)));
            Outcome expected = Run(kDefaults, pattern, text);
            Outcome got = Run(specials, Translate(pattern, kDefaults, specials), Translate(text, kDefaults, specials));
            expected.groups = Translate(expected.groups, kDefaults, specials);
            EXPECT_EQ(got, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ReassignedSpecialsTest,
                         ::testing::Values(std::u16string(u"abcefghijkmnopq"),    // letters
                                           std::u16string(u"0123456789ABCDE"),    // digits first
                                           std::u16string(u"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"),
                                           std::u16string(u"\xD800\xD801\xD802\xD803\xD804\xD805\xD806\xD807\xD808"
                                                          u"\xD809\xD80A\xDC00\xDC01\xDFFF\xDBFF"),  // surrogates
                                           std::u16string(u"\xFFFF\x0001\x007F\x0080\x00FF\x0100\xFFFE\xE000\x1F00"
                                                          u"\x0BAD\x0002\x0003\xFEFF\x3000\x0085")));

using SpecialCharacterMessageTest = HostileTest;

// A quantifier where an atom must begin is named in the message, in UTF-8;
// a lone surrogate, which has no UTF-8 form, as '?'.
TEST_F(SpecialCharacterMessageTest, UnexpectedCharacterIsWrittenInUtf8) {
    struct Case {
        char16_t star;
        const char *shown;
    };
    const Case cases[] = {{u'\xD800', "\xED\xA0\x80"}, {u'\xDFFF', "\xED\xBF\xBF"}, {u'\x00E9', "\xC3\xA9"}, {u'\xFFFF', "\xEF\xBF\xBF"},
                          {u'\x0001', "\x01"}, {u'z', "z"}};
    for (const Case &c : cases) {
        std::u16string specials = kDefaults;
        specials[7] = c.star;
        host::RString list(specials.begin(), specials.end());
        ASSERT_EQ(RE_SetSpecialChars(list.c_str()), REE_OK);
        host.Reset();
        EXPECT_EQ(Compile(std::u16string(1, c.star) + u"a"), nullptr);
        ASSERT_EQ(host.Reports().size(), 1u);
        EXPECT_EQ(host.Reports()[0],
                  (host::LogLine{RE_LOG_ERROR, REE_UNEXPECTED,
                                 std::string("Unexpected character: '") + c.shown + "' found (missing escape?)"}));
    }
}

}  // namespace
}  // namespace hostile
