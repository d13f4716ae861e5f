// Every pattern of up to three atoms and two operators over the letters a
// and b, against every text of up to five letters a and b, in the library
// and in the reference matcher: same error, same match, same capture pairs.
// Atoms: a, b, '.', '^', '$'. Operators: the quantifiers below, '|', and a
// group (its two parentheses count once). Split into shards by pattern
// index so that ctest can run them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "case_description.h"
#include "host.h"
#include "library_runner.h"
#include "reference_parser.h"

namespace differential {
namespace {

const std::u16string_view kAtoms[] = {u"a", u"b", u".", u"^", u"$"};
const std::u16string_view kQuantifiers[] = {u"*",   u"+",   u"?",     u"*?",     u"+?",
                                            u"??",  u"{2}", u"{1,2}", u"{0,2}?"};
constexpr int kShards = 8;

void Enumerate(const std::u16string &s, int atoms, int operators, int open,
               std::set<std::u16string> &out) {
    if (!s.empty() && open == 0) out.insert(s);
    if (atoms < 3)
        for (std::u16string_view a : kAtoms) Enumerate(s + std::u16string(a), atoms + 1, operators, open, out);
    if (operators < 2) {
        for (std::u16string_view q : kQuantifiers)
            Enumerate(s + std::u16string(q), atoms, operators + 1, open, out);
        Enumerate(s + u"|", atoms, operators + 1, open, out);
        Enumerate(s + u"(", atoms, operators + 1, open + 1, out);
    }
    if (open > 0) Enumerate(s + u")", atoms, operators, open - 1, out);
}

const std::vector<std::u16string> &Patterns() {
    static const std::vector<std::u16string> patterns = [] {
        std::set<std::u16string> all;
        Enumerate(u"", 0, 0, 0, all);
        return std::vector<std::u16string>(all.begin(), all.end());
    }();
    return patterns;
}

const std::vector<std::u16string> &Texts() {
    static const std::vector<std::u16string> texts = [] {
        std::vector<std::u16string> all{u""};
        for (size_t i = 0; all[i].size() < 5; ++i)
            for (char16_t c : {u'a', u'b'}) all.push_back(all[i] + c);
        return all;
    }();
    return texts;
}

// With REGEXP_EXHAUSTIVE_OPTIONS set, every pattern also runs compiled with
// Exact Match, and matched with Ignore Case (upper-case letters in the text
// then fold to the pattern's).
struct Options {
    bool exactMatch;
    bool ignoreCase;
};

std::vector<Options> OptionsToRun() {
    if (!std::getenv("REGEXP_EXHAUSTIVE_OPTIONS")) return {{false, false}};
    return {{false, false}, {true, false}, {false, true}};
}

class Exhaustive : public host::HostTest, public ::testing::WithParamInterface<int> {
protected:
    int reported = 0;
    long compared = 0;

    void Disagree(const std::string &what) {
        ADD_FAILURE() << what;
        ++reported;
    }

    // One pattern under the options, against every text.
    void Check(const std::u16string &source, Options options) {
        Case c;
        c.syntax.exactMatch = options.exactMatch;
        c.ignoreCase = options.ignoreCase;
        c.pattern = source;
        reference::Pattern expected = reference::ParseReference(c.pattern, c.syntax);
        REE_RETCODE code;
        std::string message;
        host::PatternPtr pattern = CompileInLibrary(c.pattern, c.syntax, code, message);
        if (expected.error != REE_OK || !pattern) {
            if (code != expected.error || message != expected.message || pattern)
                Disagree(DescribeCase(c, u"") + ": library " + std::to_string(code) + " \"" + message +
                         "\", reference " + std::to_string(expected.error) + " \"" + expected.message + "\"");
            return;
        }
        const reference::Fold fold = [](uint32_t ch) { return Fold(FoldKind::AsciiLower, ch); };
        for (std::u16string text : Texts()) {
            if (options.ignoreCase) std::replace(text.begin(), text.end(), u'b', u'B');
            REE_RETCODE matchCode;
            std::string got = Describe(MatchInLibrary(pattern.get(), text, options.ignoreCase, matchCode), text);
            std::string want =
                Describe(reference::MatchReference(expected, text, options.ignoreCase ? fold : nullptr), text);
            ++compared;
            if (got != want) Disagree(DescribeCase(c, text) + ": library " + got + ", reference " + want);
        }
    }
};

TEST_P(Exhaustive, LibraryAgreesWithTheReferenceMatcher) {
    const std::vector<std::u16string> &patterns = Patterns();
    for (Options options : OptionsToRun())
        for (size_t i = size_t(GetParam()); i < patterns.size() && reported < 10; i += kShards)
            Check(patterns[i], options);
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Shard, Exhaustive, ::testing::Range(0, kShards));

TEST(ExhaustiveEnumeration, CoversThePatternsAndTexts) {
    EXPECT_EQ(Texts().size(), 63u);
    const std::vector<std::u16string> &p = Patterns();
    for (std::u16string_view expected : {u"(a?)b", u"a|b*", u"^a+?", u"(.)$", u"a{1,2}b|"})
        EXPECT_TRUE(std::binary_search(p.begin(), p.end(), std::u16string(expected)))
            << Escaped(expected);
}

}  // namespace
}  // namespace differential
