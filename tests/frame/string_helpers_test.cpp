// The 16-bit string helpers where the platform has none: WStrLen scans
// aligned blocks, eight a step, so its answer must not depend on where the
// string starts or ends within them; WStrFind searches bytes with memchr, so
// a byte of the wanted character that appears as the other half of some
// character must not count.
#include <gtest/gtest.h>

#include <string>

#include "util/wstr.h"

namespace {

// Every length up to three steps of the scan, from every start within one
// step; the characters have zero bytes in either half, and more NULs follow.
TEST(WStrLenTest, CountsToTheFirstNulFromEveryStart) {
    alignas(128) char16_t buffer[512];
    const char16_t halves[] = {u'a', char16_t(0x0100), char16_t(0x0001), char16_t(0xFF00), char16_t(0x00FF)};
    for (size_t start = 0; start < 64; ++start)
        for (size_t length = 0; start + length + 64 < 512 && length <= 200; ++length) {
            for (size_t i = 0; i < 512; ++i)
                buffer[i] = halves[i % 5];
            for (size_t i = start + length; i < 512; i += 3)
                buffer[i] = 0;
            ASSERT_EQ(WStrLen(buffer + start), length) << "from " << start;
        }
}

TEST(WStrFindTest, FindsTheFirstWholeCharacterOnly) {
    struct Case {
        const char *name;
        std::u16string text;
        char16_t wanted;
        long expected;  // index, or -1 for not found
    };
    const Case cases[] = {
        {"at the start", u"Hello", u'H', 0},
        {"in the middle", u"abcHd", u'H', 3},
        {"absent", u"abcdef", u'H', -1},
        {"empty range", u"", u'H', -1},
        {"low byte as another character's high byte", std::u16string{char16_t(0x4800), u'x', u'H'}, u'H', 2},
        {"high byte as another character's low byte", std::u16string{char16_t(0x0041), char16_t(0x4100)}, char16_t(0x4100), 1},
        {"both bytes split over two characters", std::u16string{char16_t(0x3400), char16_t(0x0012), char16_t(0x1234)},
         char16_t(0x1234), 2},
        {"line feed", u"ab\ncd", u'\n', 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const char16_t *begin = c.text.data();
        const char16_t *end = begin + c.text.size();
        const char16_t *found = WStrFind(begin, end, c.wanted);
        EXPECT_EQ(found == end ? -1L : static_cast<long>(found - begin), c.expected);
    }
}

TEST(WStrFindTest, StopsAtTheEndOfItsRange) {
    std::u16string text = u"abcHdH";
    const char16_t *begin = text.data();
    EXPECT_EQ(WStrFind(begin, begin + 3, u'H'), begin + 3);
    EXPECT_EQ(WStrFind(begin + 4, begin + 6, u'H'), begin + 5);
}

}  // namespace
