// The promise of REX_GetRequiredLiterals on generated patterns and texts:
// every match that PCRE2-16 finds, searching from each offset of each text
// (past line feeds), holds one of the literals listed for the pattern; under
// Ignore Case one of them up to the host's fold, which PCRE2 shares.
// REGEXP_DIFFERENTIAL_CASES and REGEXP_DIFFERENTIAL_SEED as for the other
// differential tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "case_description.h"
#include "host.h"
#include "library_runner.h"
#include "pattern_generator.h"
#include "pcre_peer.h"
#include "reference_parser.h"

namespace differential {
namespace {

// Base 0 lets strtol take decimal, 0x hexadecimal and leading-zero octal, so a seed can be given
// in any of these. The fallback applies only to an unset variable: one set to text without a
// number reads as 0.
long FromEnvironment(const char *name, long fallback) {
    const char *value = std::getenv(name);
    return value ? std::strtol(value, nullptr, 0) : fallback;
}

const long kCases = FromEnvironment("REGEXP_DIFFERENTIAL_CASES", 10000);
const uint32_t kSeed = uint32_t(FromEnvironment("REGEXP_DIFFERENTIAL_SEED", 20261222));

// Asks twice: the first call, with no buffer, yields the size, the second fills the list. The list
// is a run of NUL-ended literals closed by an empty one, so "ab\0c\0\0" becomes {"ab", "c"}. An
// empty vector means that the library lists nothing for the pattern.
std::vector<std::u16string> RequiredLiterals(RE_PATTERN *pattern, bool ignoreCase) {
    const uint32_t flags = ignoreCase ? REX_IGNORECASE : 0;
    size_t needed = 0;
    EXPECT_EQ(REX_GetRequiredLiterals(pattern, flags, nullptr, 0, &needed), REE_OK);
    host::RString list(needed, 0);
    EXPECT_EQ(REX_GetRequiredLiterals(pattern, flags, list.data(), list.size(), &needed), REE_OK);
    std::vector<std::u16string> literals;
    // At the top of each pass 'at' stands on the first character of a literal, and a NUL there
    // ends the list. The size test covers a list of length 0.
    for (size_t at = 0; at < list.size() && list[at];) {
        std::u16string literal;
        for (; list[at]; ++at) literal.push_back(char16_t(list[at]));
        literals.push_back(literal);
        ++at;
    }
    return literals;
}

// Literals and matches both go through this, so that the plain find in the test compares like with
// like.
std::u16string Folded(std::u16string_view text, bool ignoreCase) {
    std::u16string out(text);
    if (ignoreCase)
        for (char16_t &c : out) c = char16_t(Fold(FoldKind::AsciiLower, c));
    return out;
}

class RequiredLiteralsAgainstPcre : public host::HostTest {};

TEST_F(RequiredLiteralsAgainstPcre, EveryMatchHoldsAListedLiteral) {
    GeneratorOptions options;
    options.malformed = false;
    options.oddFold = false;
    PatternGenerator generator(kSeed + 7, options);
    long listed = 0, checked = 0, reported = 0;
    for (long n = 0; n < kCases && reported < 10; ++n) {
        Case c = generator.Next();
        reference::Pattern parsed = reference::ParseReference(c.pattern, c.syntax);
        if (parsed.error != REE_OK) continue;
        std::optional<std::u16string> translated = TranslateToPcre(parsed.root);
        if (!translated) continue;
        PcrePattern peer(*translated, c.ignoreCase);
        if (!peer.Compiled()) continue;
        REE_RETCODE code;
        std::string message;
        host::PatternPtr pattern = CompileInLibrary(c.pattern, c.syntax, code, message);
        ASSERT_TRUE(pattern) << DescribeCase(c, u"") << ": " << message;
        RE_SetOptions(0);
        const std::vector<std::u16string> literals = RequiredLiterals(pattern.get(), c.ignoreCase);
        // Without a list there is no promise to test, so the pattern does not count as listed.
        if (literals.empty()) continue;
        ++listed;
        std::vector<std::u16string> folded;
        for (const std::u16string &literal : literals) folded.push_back(Folded(literal, c.ignoreCase));
        for (const std::u16string &text : c.texts) {
            // The end offset is included, since an empty match can begin there. An empty match
            // holds no literal, so a pattern that can match nothing must have an empty list.
            for (size_t from = 0; from <= text.size(); ++from) {
                reference::Result found = peer.Match(text, parsed.groupCount, c.syntax.exactMatch, from, true);
                if (found.outcome != reference::Result::Match) continue;
                // Counts successful searches, not distinct matches: one match can be found again
                // from several offsets.
                ++checked;
                const std::u16string match =
                    Folded(std::u16string_view(text).substr(size_t(found.whole.begin),
                                                            size_t(found.whole.end - found.whole.begin)),
                           c.ignoreCase);
                bool holds = false;
                for (const std::u16string &literal : folded) holds = holds || match.find(literal) != match.npos;
                if (!holds) {
                    ADD_FAILURE() << DescribeCase(c, text) << ": the match at " << found.whole.begin << " (\""
                                  << Escaped(match) << "\") holds none of " << literals.size()
                                  << " literals, the first \"" << Escaped(literals[0]) << "\"";
                    ++reported;
                    // Leaves the offsets of this text only. The limit of 10 is tested between
                    // cases, so the texts of one case can carry the count past it.
                    break;
                }
            }
        }
    }
    // Enough patterns have a list, and their matches are many.
    EXPECT_GT(listed, kCases / 10);
    // Guards against a run that skips nearly everything and so passes without testing: the default
    // 10000 cases need more than 1000 lists and 10000 matches.
    EXPECT_GT(checked, kCases);
    RecordProperty("listed", std::to_string(listed));
    RecordProperty("checked", std::to_string(checked));
}

}  // namespace
}  // namespace differential
