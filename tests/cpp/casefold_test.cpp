// regexp::fold_case, the foldcase callback of the C++ layer: case pairs of
// several scripts, characters with several cases, and that folding is a
// projection over the whole Basic Multilingual Plane.
#include <gtest/gtest.h>

#include "regexp.hpp"

namespace {

TEST(CppCasefoldTest, FoldsCasePairsToOneValue) {
    const struct {
        const char *name;
        char16_t upper, lower;
    } pairs[] = {
        {"ASCII", u'A', u'a'},
        {"Latin-1", u'\u00c9', u'\u00e9'},
        {"Latin Extended-A, alternating", u'\u0100', u'\u0101'},
        {"Greek", u'\u03a9', u'\u03c9'},
        {"Cyrillic", u'\u0416', u'\u0436'},
        {"Armenian", u'\u0531', u'\u0561'},
        {"Georgian", u'\u10a0', u'\u2d00'},
        {"Cherokee", u'\u13a0', u'\uab70'},
        {"fullwidth", u'\uff21', u'\uff41'},
        {"Kelvin sign", u'\u212a', u'k'},
        {"capital sharp s", u'\u1e9e', u'\u00df'},
        {"long s", u'\u017f', u's'},
        {"final sigma", u'\u03c2', u'\u03c3'},
    };
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_EQ(regexp::fold_case(pair.upper), regexp::fold_case(pair.lower));
    }
    EXPECT_EQ(regexp::fold_case(u'\u03a3'), u'\u03c3');
}

TEST(CppCasefoldTest, LeavesCaselessCharactersAlone) {
    for (char16_t c : {u'0', u'_', u'\0', u'\u00aa', u'\u4e2d', u'\xd800', u'\xdcff', u'\uffff'})
        EXPECT_EQ(regexp::fold_case(c), c) << static_cast<int>(c);
}

TEST(CppCasefoldTest, IsAProjection) {
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        char16_t folded = regexp::fold_case(static_cast<char16_t>(c));
        ASSERT_EQ(regexp::fold_case(folded), folded) << c;
    }
}

}  // namespace
