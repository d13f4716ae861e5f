// End to end through the pattern calls: pattern, text and options, then the
// result of RE_Match, every capture pair (as [begin,end) offsets and text,
// "-" for a group that took no part) and the expansion of a template.
#include <gtest/gtest.h>

#include "case_description.h"
#include "host.h"
#include "library_runner.h"
#include "match_cases.h"

namespace match_cases {

void PrintTo(const MatchCase &c, std::ostream *out) {
    *out << "u\"" << differential::Escaped(c.pattern) << "\" on u\""
         << differential::Escaped(c.text) << "\"";
}

}  // namespace match_cases

namespace {

using differential::Describe;
using host::W;
using namespace match_cases;

class MatchTable : public host::HostTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTable, ReportsThePreferredMatchAndItsGroups) {
    const MatchCase &c = GetParam();
    RE_SetOptions(c.options & kExact ? RE_OPT_EXACTMATCH : 0);
    host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
    ASSERT_TRUE(pattern) << RE_GetLastError();
    for (Engine engine : differential::kEngines) {
        SCOPED_TRACE(differential::EngineName(engine));
        REE_RETCODE code;
        reference::Result result =
            differential::MatchInLibrary(pattern.get(), c.text, c.options & kIgnoreCase, code, engine);
        EXPECT_EQ(Describe(result, c.text), c.groups);
        EXPECT_EQ(RE_GetLastError(), REE_OK);
        if (code != REE_MATCH) {
            EXPECT_EQ(code, REE_NOMATCH);
            continue;
        }
        host::ReplacementPtr replaced(RE_Replace(pattern.get(), W(c.templ).c_str()));
        ASSERT_TRUE(replaced);
        EXPECT_EQ(host::Utf8(replaced.get()), host::Utf8(W(c.replacement)));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MatchTable, ::testing::ValuesIn(kCases));

class CharacterZero : public host::HostTest {};

// '\x0000' stands for a character that no text holds, so it matches nothing,
// also under Ignore Case with a host foldcase that sends a character to 0
// (only the low 16 bits count) and when 0 stands in a set; nor does the end
// of a set string count as a member.
TEST_F(CharacterZero, MatchesNothingWhateverTheFoldcase) {
    host.foldcaseMapping = [](uint32_t c) { return c == '1' ? 0x10000u : c; };
    RE_SetOptions(RE_OPT_IGNORECASE);
    // '[b]': the end of a set string is no member, though '1' folds like it.
    for (const char16_t *pattern : {u"\\x0000", u"a\\x0000", u"[\\x0000]", u"(\\x0000|b)", u"[b]"}) {
        host::PatternPtr compiled(RE_NewPattern(W(pattern).c_str()));
        ASSERT_TRUE(compiled);
        EXPECT_EQ(RE_Match(compiled.get(), W(u"a1").c_str()), REE_NOMATCH)
            << differential::Escaped(pattern);
    }
}

}  // namespace
