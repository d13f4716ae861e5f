// Replacement templates against the latest successful match: references
// '\1' to '\9', the characters a backslash keeps, the exact size of the
// result block, and the result's lifetime.
#include <gtest/gtest.h>

#include "host.h"

namespace {

using host::W;

struct TemplateCase {
    const char16_t *pattern;
    const char16_t *text;
    const char16_t *templ;
    const char16_t *expected;
};

void PrintTo(const TemplateCase &c, std::ostream *out) {
    *out << host::Utf8(W(c.pattern)) << " with " << host::Utf8(W(c.templ));
}

class ReplacementTable : public host::HostTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(ReplacementTable, ExpandsTheTemplateIntoABlockOfExactSize) {
    const TemplateCase &c = GetParam();
    host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
    ASSERT_TRUE(pattern);
    ASSERT_EQ(RE_Match(pattern.get(), W(c.text).c_str()), REE_MATCH);
    host.mallocSizes.clear();
    host.log.clear();
    host::ReplacementPtr replaced(RE_Replace(pattern.get(), W(c.templ).c_str()));
    ASSERT_TRUE(replaced);
    const host::RString expected = W(c.expected);
    EXPECT_EQ(host::Utf8(replaced.get()), host::Utf8(expected));
    // One block: the characters, the NUL and the 8-byte guard header.
    EXPECT_EQ(host.mallocSizes, std::vector<size_t>{(expected.size() + 1) * 2 + 8});
    EXPECT_EQ(host.LogMessages(), std::vector<std::string>{"Function RE_Replace entered"});
    EXPECT_EQ(RE_GetLastError(), REE_OK);
}

const TemplateCase kTemplates[] = {
    {u"(a+)(b+)", u"xaabbb", u"[\\2-\\1]", u"[bbb-aa]"},
    {u"(a+)(b+)", u"xaabbb", u"\\1\\1", u"aaaa"},
    {u"(a+)(b+)", u"xaabbb", u"", u""},
    {u"(a+)(b+)", u"xaabbb", u"no references", u"no references"},
    // A backslash before anything but 1 to 9 stays, with what follows it.
    {u"(a+)(b+)", u"xaabbb", u"\\0", u"\\0"},
    {u"(a+)(b+)", u"xaabbb", u"\\n\\t", u"\\n\\t"},
    {u"(a+)(b+)", u"xaabbb", u"\\\\", u"\\\\"},
    {u"(a+)(b+)", u"xaabbb", u"\\\\1", u"\\\\1"},
    {u"(a+)(b+)", u"xaabbb", u"\\10", u"aa0"},
    {u"(a+)(b+)", u"xaabbb", u"a\\", u"a\\"},
    {u"(a+)(b+)", u"xaabbb", u"\\", u"\\"},
    // References beyond the groups, and groups without a pair, give nothing.
    {u"(a+)(b+)", u"xaabbb", u"<\\3\\9>", u"<>"},
    {u"ab", u"ab", u"<\\1>", u"<>"},
    {u"(x)|(y)", u"y", u"<\\1|\\2>", u"<|y>"},
    {u"(a*)b", u"b", u"<\\1>", u"<>"},
    // Inserted text is not expanded again.
    {u"(.*)", u"\\2x", u"\\1\\1", u"\\2x\\2x"},
    // Nine groups, the last one referred to by '\9'.
    {u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", u"abcdefghij", u"\\9\\8\\1", u"iha"},
    {u"(\u00e9+)", u"x\u00e9\u00e9", u"\u03a9\\1\u03a9", u"\u03a9\u00e9\u00e9\u03a9"},
};

INSTANTIATE_TEST_SUITE_P(Table, ReplacementTable, ::testing::ValuesIn(kTemplates));

class ReplacementLifetime : public host::HostTest {};

TEST_F(ReplacementLifetime, OutlivesLaterMatchesAndThePattern) {
    host::PatternPtr pattern(RE_NewPattern(W(u"(a+)").c_str()));
    ASSERT_TRUE(pattern);
    host::RString text = W(u"baab");
    ASSERT_EQ(RE_Match(pattern.get(), text.c_str()), REE_MATCH);
    text.assign(text.size(), u'z');  // the host reuses its text at once
    host::ReplacementPtr first(RE_Replace(pattern.get(), W(u"<\\1>").c_str()));
    ASSERT_TRUE(first);
    ASSERT_EQ(RE_Match(pattern.get(), W(u"a").c_str()), REE_MATCH);
    host::ReplacementPtr second(RE_Replace(pattern.get(), W(u"<\\1>").c_str()));
    ASSERT_EQ(RE_Match(pattern.get(), W(u"b").c_str()), REE_NOMATCH);
    pattern.reset();
    EXPECT_EQ(host::Utf8(first.get()), "<aa>");
    EXPECT_EQ(host::Utf8(second.get()), "<a>");
}

}  // namespace
