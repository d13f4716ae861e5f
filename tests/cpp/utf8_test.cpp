// UTF-8 and UTF-16 conversion of the C++ layer: valid sequences, every kind
// of invalid byte mapped to a lone surrogate U+DC80..U+DCFF and back, and
// exhaustive byte round trips of short strings.
#include <gtest/gtest.h>

#include <string>

#include "regexp.hpp"

namespace {

struct Conversion {
    const char *name;
    // Strings with a length, not character pointers, because the NUL row would otherwise end after
    // its first character.
    std::string utf8;
    std::u16string utf16;
};

TEST(CppUtf8Test, ConvertsBothWays) {
    // A byte that belongs to no valid sequence becomes 0xDC00 plus its value: FF gives U+DCFF, and
    // the overlong C0 AF gives two units, one for each byte. The literals are split after some
    // escapes because a following b or A would be read as another hex digit.
    const Conversion conversions[] = {
        {"ascii", "abc", u"abc"},
        {"two bytes", "\xC3\xA9", u"\u00e9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20ac"},
        {"four bytes, a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"invalid byte", "a\xFF" "b", u"a\xDCFF" "b"},
        {"stray continuation", "\x80", u"\xDC80"},
        {"overlong two bytes", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"truncated before ascii", "\xE2\x82" "A", u"\xDCE2\xDC82" "A"},
        {"truncated at the end", "\xF0\x9F\x98", u"\xDCF0\xDC9F\xDC98"},
        {"NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Conversion &c : conversions) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(regexp::to_utf16(c.utf8), c.utf16);
        EXPECT_EQ(regexp::to_utf8(c.utf16), c.utf8);
    }
}

TEST(CppUtf8Test, OtherLoneSurrogatesUseTheirThreeByteForm) {
    // None of these is an escaped byte: DC00 and DD00 lie on either side of the range DC80 to
    // DCFF, and D800 and DBFF are high halves without a low one after them.
    EXPECT_EQ(regexp::to_utf8(u"\xD800"), "\xED\xA0\x80");
    EXPECT_EQ(regexp::to_utf8(u"\xDC00\xDD00"), "\xED\xB0\x80\xED\xB4\x80");
    EXPECT_EQ(regexp::to_utf8(u"\xDBFF" "a"), "\xED\xAF\xBF" "a");
}

TEST(CppUtf8Test, AppendKeepsWhatIsThere) {
    std::u16string wide = u"<";
    regexp::append_utf16(wide, "\xC3\xA9>");
    EXPECT_EQ(wide, u"<\u00e9>");
    std::string narrow = "<";
    regexp::append_utf8(narrow, u"\u00e9>");
    EXPECT_EQ(narrow, "<\xC3\xA9>");
}

// Every byte string of up to two bytes, and every three-byte string that
// begins with a lead byte of a three- or four-byte sequence, comes back
// unchanged.
TEST(CppUtf8Test, EveryShortByteStringRoundTrips) {
    std::string bytes;
    // The lambda reads bytes by reference, so each assignment below changes what it tests.
    auto roundTrips = [&] { return regexp::to_utf8(regexp::to_utf16(bytes)) == bytes; };
    for (int a = 0; a < 256; ++a) {
        bytes.assign(1, static_cast<char>(a));
        ASSERT_TRUE(roundTrips()) << a;
        for (int b = 0; b < 256; ++b) {
            bytes.assign({static_cast<char>(a), static_cast<char>(b)});
            ASSERT_TRUE(roundTrips()) << a << ' ' << b;
            // A lead byte below E0 starts a sequence of two bytes at most, so a third byte adds no
            // new case. The skip leaves about 2.1 million three-byte strings instead of 16.8
            // million.
            if (a < 0xE0) continue;
            for (int c = 0; c < 256; ++c) {
                bytes.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
                ASSERT_TRUE(roundTrips()) << a << ' ' << b << ' ' << c;
            }
        }
    }
}

TEST(CppUtf8Test, EveryCharacterOutsideTheSurrogatesRoundTrips) {
    std::u16string one(1, u'\0');
    // The counter is wider than char16_t, in which c <= 0xFFFF would always hold and the loop
    // would never end.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        // Lone surrogates need not come back: D800 becomes ED A0 80, which reads back as three
        // escaped bytes.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        one[0] = static_cast<char16_t>(c);
        ASSERT_EQ(regexp::to_utf16(regexp::to_utf8(one)), one) << c;
    }
    // The corners of the pair range, U+10000 and U+10FFFF, are among these. DCFF as a low half
    // must be joined with its high half and not be taken for an escaped byte FF.
    for (char16_t high : {u'\xD800', u'\xDA00', u'\xDBFF'})
        for (char16_t low : {u'\xDC00', u'\xDCFF', u'\xDFFF'}) {
            std::u16string pair{high, low};
            ASSERT_EQ(regexp::to_utf16(regexp::to_utf8(pair)), pair);
        }
}

}  // namespace
