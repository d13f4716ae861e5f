// Generated patterns and texts run through the library and through two
// oracles: the reference backtracking matcher (every pattern, also damaged
// ones, whose error code and message must agree), and PCRE2-16 on the
// patterns it can express with the same semantics, where the two oracles
// must also agree with each other. Match or no match, every capture pair
// and the replacement of "\1|...|\9" must agree; every match PCRE2 finds
// holds one of the pattern's required literals.
// REGEXP_DIFFERENTIAL_CASES sets the number of patterns per test (each with
// six texts), REGEXP_DIFFERENTIAL_SEED the seed, REGEXP_DIFFERENTIAL_DEPTH
// the deepest nesting of groups (2).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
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

long FromEnvironment(const char *name, long fallback) {
    const char *value = std::getenv(name);
    return value ? std::strtol(value, nullptr, 0) : fallback;
}

const long kCases = FromEnvironment("REGEXP_DIFFERENTIAL_CASES", 10000);
const uint32_t kSeed = uint32_t(FromEnvironment("REGEXP_DIFFERENTIAL_SEED", 20261222));
const int kDepth = int(FromEnvironment("REGEXP_DIFFERENTIAL_DEPTH", 2));
// Reporting stops after this many disagreements, which are rarely independent.
const int kMaxReported = 10;

// Well-formed patterns with foldcase mappings that PCRE2 shares.
GeneratorOptions PcreSubset() {
    GeneratorOptions options;
    options.depth = kDepth;
    options.malformed = false;
    options.oddFold = false;
    return options;
}

// The list that REX_GetRequiredLiterals gives for the pattern.
std::vector<std::u16string> RequiredLiterals(RE_PATTERN *pattern, bool ignoreCase) {
    const uint32_t flags = ignoreCase ? REX_IGNORECASE : 0;
    size_t needed = 0;
    EXPECT_EQ(REX_GetRequiredLiterals(pattern, flags, nullptr, 0, &needed), REE_OK);
    host::RString list(needed, 0);
    EXPECT_EQ(REX_GetRequiredLiterals(pattern, flags, list.data(), list.size(), &needed), REE_OK);
    std::vector<std::u16string> literals;
    for (size_t at = 0; at < list.size() && list[at];) {
        std::u16string literal;
        for (; list[at]; ++at) literal.push_back(char16_t(list[at]));
        literals.push_back(literal);
        ++at;
    }
    return literals;
}

// The text as the host's ASCII fold makes it when case is ignored.
std::u16string Folded(std::u16string_view text, bool ignoreCase) {
    std::u16string out(text);
    if (ignoreCase)
        for (char16_t &c : out) c = char16_t(Fold(FoldKind::AsciiLower, c));
    return out;
}

class Differential : public host::HostTest {
protected:
    int reported = 0;
    long compared = 0, skipped = 0;

    void Disagree(const std::string &what) {
        ADD_FAILURE() << what;
        ++reported;
    }
    bool Enough() const { return reported >= kMaxReported; }

    // The same foldcase for the host and, when the case ignores case, for the
    // reference. The library takes foldcase as fixed within a session, so
    // the session is opened again with the new mapping.
    reference::Fold InstallFold(const Case &c) {
        FoldKind kind = c.fold;
        host.foldcaseMapping = [kind](uint32_t ch) { return Fold(kind, ch); };
        ReopenSession();
        return host.foldcaseMapping;
    }

    // The library's replacement agrees with the groups it reported.
    void CheckReplacement(RE_PATTERN *pattern, const reference::Result &expected,
                          std::u16string_view text, const std::string &where) {
        host::ReplacementPtr replaced(RE_Replace(pattern, host::W(kAllGroupsTemplate).c_str()));
        ASSERT_TRUE(replaced) << where;
        std::u16string got(replaced.get(), replaced.get() + std::char_traits<RE_WCHAR>::length(replaced.get()));
        if (got != ExpectedReplacement(expected, text))
            Disagree(where + ": replacement \"" + Escaped(got) + "\"");
    }
};

TEST_F(Differential, LibraryAgreesWithTheReferenceMatcher) {
    GeneratorOptions options;
    options.depth = kDepth;
    PatternGenerator generator(kSeed, options);
    long errors = 0;
    for (long n = 0; n < kCases && !Enough(); ++n) {
        Case c = generator.Next();
        reference::Pattern expected = reference::ParseReference(c.pattern, c.syntax);
        REE_RETCODE code;
        std::string message;
        host::PatternPtr pattern = CompileInLibrary(c.pattern, c.syntax, code, message);
        const std::string where = DescribeCase(c, u"");
        if (expected.error != REE_OK || !pattern) {
            ++errors;
            if (code != expected.error || message != expected.message || pattern)
                Disagree(where + ": library " + std::to_string(code) + " \"" + message +
                         "\", reference " + std::to_string(expected.error) + " \"" +
                         expected.message + "\"");
            continue;
        }
        const reference::Fold fold = InstallFold(c);
        for (size_t i = 0; i < c.texts.size(); ++i) {
            // Ignore Case is read at every match: flip it for every third text.
            const std::u16string &text = c.texts[i];
            Case flipped = c;
            flipped.ignoreCase = c.ignoreCase != (i % 3 == 2);
            reference::Result want = reference::MatchReference(expected, text, flipped.ignoreCase ? fold : nullptr);
            if (want.outcome == reference::Result::TooLong) {
                ++skipped;
                continue;
            }
            ++compared;
            for (Engine engine : kEngines) {
                REE_RETCODE matchCode;
                reference::Result got = MatchInLibrary(pattern.get(), text, flipped.ignoreCase, matchCode, engine);
                const std::string here = DescribeCase(flipped, text) + " engine " + EngineName(engine);
                if (matchCode != REE_MATCH && matchCode != REE_NOMATCH) {
                    Disagree(here + ": RE_Match returned " + std::to_string(matchCode));
                    break;
                }
                if (Describe(got, text) != Describe(want, text)) {
                    Disagree(here + ": library " + Describe(got, text) + ", reference " +
                             Describe(want, text));
                    break;
                }
                if (std::string whole = WholeDisagreement(got, want); !whole.empty()) {
                    Disagree(here + ": " + whole);
                    break;
                }
                if (got.outcome == reference::Result::Match) CheckReplacement(pattern.get(), want, text, here);
            }
        }
        host.foldcaseMapping = nullptr;
    }
    EXPECT_GT(compared, kCases);
    EXPECT_GT(errors, kCases / 50);
    EXPECT_LT(skipped, compared / 100);
    RecordProperty("compared", std::to_string(compared));
    RecordProperty("pattern_errors", std::to_string(errors));
}

TEST_F(Differential, LibraryAgreesWithPcre2) {
    PatternGenerator generator(kSeed + 1, PcreSubset());
    long untranslated = 0;
    for (long n = 0; n < kCases && !Enough(); ++n) {
        Case c = generator.Next();
        reference::Pattern parsed = reference::ParseReference(c.pattern, c.syntax);
        if (parsed.error != REE_OK) continue;  // repeated empty atoms, now and then
        std::optional<std::u16string> translated = TranslateToPcre(parsed.root);
        if (!translated) {
            ++untranslated;
            continue;
        }
        const std::string where = DescribeCase(c, u"") + " pcre u\"" + Escaped(*translated) + "\"";
        PcrePattern peer(*translated, c.ignoreCase);
        if (peer.TooLarge()) {
            ++untranslated;
            continue;
        }
        ASSERT_TRUE(peer.Compiled()) << where << ": " << peer.CompileError();
        REE_RETCODE code;
        std::string message;
        host::PatternPtr pattern = CompileInLibrary(c.pattern, c.syntax, code, message);
        if (!pattern) {
            Disagree(where + ": library refused it with " + std::to_string(code) + " " + message);
            continue;
        }
        const reference::Fold fold = InstallFold(c);
        for (const std::u16string &text : c.texts) {
            reference::Result want = peer.Match(text, parsed.groupCount, c.syntax.exactMatch);
            if (want.outcome == reference::Result::TooLong) {
                ++skipped;
                continue;
            }
            ++compared;
            const std::string here = DescribeCase(c, text) + " pcre u\"" + Escaped(*translated) + "\"";
            for (Engine engine : kEngines) {
                REE_RETCODE matchCode;
                reference::Result got = MatchInLibrary(pattern.get(), text, c.ignoreCase, matchCode, engine);
                if (Describe(got, text) != Describe(want, text))
                    Disagree(here + " engine " + EngineName(engine) + ": library " + Describe(got, text) +
                             ", PCRE2 " + Describe(want, text));
                else if (std::string whole = WholeDisagreement(got, want); !whole.empty())
                    Disagree(here + " engine " + EngineName(engine) + ": " + whole);
            }
            // The oracles agree with each other too.
            reference::Result oracle = reference::MatchReference(parsed, text, c.ignoreCase ? fold : nullptr);
            if (oracle.outcome != reference::Result::TooLong && Describe(oracle, text) != Describe(want, text))
                Disagree(here + ": reference " + Describe(oracle, text) + ", PCRE2 " + Describe(want, text));
        }
        host.foldcaseMapping = nullptr;
    }
    EXPECT_GT(compared, kCases * 4);
    EXPECT_LT(untranslated, kCases / 20);
    RecordProperty("compared", std::to_string(compared));
}

// Every match that PCRE2 finds, searching from each offset of each text
// (past line feeds), holds one of the literals that REX_GetRequiredLiterals
// lists for the pattern; under Ignore Case one of them up to the host's
// fold, which PCRE2 shares.
TEST_F(Differential, EveryPcre2MatchHoldsARequiredLiteral) {
    GeneratorOptions options;
    options.malformed = false;
    options.oddFold = false;
    PatternGenerator generator(kSeed + 7, options);
    long listed = 0, checked = 0;
    for (long n = 0; n < kCases && !Enough(); ++n) {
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
        if (literals.empty()) continue;
        ++listed;
        std::vector<std::u16string> folded;
        for (const std::u16string &literal : literals) folded.push_back(Folded(literal, c.ignoreCase));
        for (const std::u16string &text : c.texts) {
            for (size_t from = 0; from <= text.size(); ++from) {
                reference::Result found = peer.Match(text, parsed.groupCount, c.syntax.exactMatch, from, true);
                if (found.outcome != reference::Result::Match) continue;
                ++checked;
                const std::u16string match =
                    Folded(std::u16string_view(text).substr(size_t(found.whole.begin),
                                                            size_t(found.whole.end - found.whole.begin)),
                           c.ignoreCase);
                bool holds = false;
                for (const std::u16string &literal : folded) holds = holds || match.find(literal) != match.npos;
                if (!holds) {
                    Disagree(DescribeCase(c, text) + ": the match at " + std::to_string(found.whole.begin) + " (\"" +
                             Escaped(match) + "\") holds none of " + std::to_string(literals.size()) +
                             " literals, the first \"" + Escaped(literals[0]) + "\"");
                    break;
                }
            }
        }
    }
    // Enough patterns have a list, and their matches are many.
    EXPECT_GT(listed, kCases / 10);
    EXPECT_GT(checked, kCases);
    RecordProperty("listed", std::to_string(listed));
    RecordProperty("checked", std::to_string(checked));
}

// Runs as a host with the text's length would make them: NUL an ordinary
// character ('\x0000' takes it, '.' and negated sets too), the search
// beginning at an offset (the start anchor still at position 0 only), and
// going on past line feeds when asked; every engine, against PCRE2-16 given
// the same length and offset.
TEST_F(Differential, LibraryAgreesWithPcre2OnTextsWithNulFromAnOffset) {
    PatternGenerator generator(kSeed + 2, PcreSubset());
    std::mt19937 random(kSeed);
    for (long n = 0; n < kCases / 4 && !Enough(); ++n) {
        Case c = generator.Next();
        if (c.syntax.exactMatch) continue;  // Exact Match is a whole-text notion
        reference::Pattern parsed = reference::ParseReference(c.pattern, c.syntax);
        if (parsed.error != REE_OK) continue;
        std::optional<std::u16string> translated = TranslateToPcre(parsed.root, true);
        if (!translated) continue;
        PcrePattern peer(*translated, c.ignoreCase);
        if (peer.TooLarge()) continue;
        ASSERT_TRUE(peer.Compiled()) << DescribeCase(c, u"") << ": " << peer.CompileError();
        REE_RETCODE code;
        std::string message;
        host::PatternPtr pattern = CompileInLibrary(c.pattern, c.syntax, code, message);
        ASSERT_TRUE(pattern) << DescribeCase(c, u"") << ": " << message;
        InstallFold(c);
        for (std::u16string text : c.texts) {
            for (char16_t &ch : text)
                if (random() % 6 == 0) ch = 0;
            const size_t from = random() % 2 ? 0 : random() % (text.size() + 1);
            const bool pastLineFeeds = random() % 2 == 0;
            reference::Result want = peer.Match(text, parsed.groupCount, false, from, pastLineFeeds);
            if (want.outcome == reference::Result::TooLong) continue;
            const std::string here = DescribeCase(c, text) + " from " + std::to_string(from) +
                                     (pastLineFeeds ? " past line feeds" : "");
            for (Engine engine : kEngines) {
                reference::Result got = MatchRequestInLibrary(pattern.get(), text, from, c.ignoreCase, pastLineFeeds,
                                                              engine);
                std::string differs = Describe(got, text) != Describe(want, text)
                                          ? "library " + Describe(got, text) + ", PCRE2 " + Describe(want, text)
                                          : WholeDisagreement(got, want);
                if (!differs.empty()) {
                    Disagree(here + " engine " + EngineName(engine) + ": " + differs);
                    break;
                }
            }
        }
        host.foldcaseMapping = nullptr;
    }
}

// Patterns whose deterministic form has many states ('(a|b)*a(a|b){k}' has
// about 2^k), on long texts over a, b and line feeds: a run that caches
// such states, and one that gives up caching them, still finds what the
// reference finds.
TEST_F(Differential, LibraryAgreesOnPatternsWithManyDeterministicStates) {
    std::mt19937 random(kSeed);
    std::vector<std::u16string> patterns;
    for (int k = 1; k <= 14; ++k) {
        const std::u16string bound = u"{" + std::u16string(1, char16_t(u'0' + k % 10)) + u"}";
        const std::u16string digits = k >= 10 ? u"{1" + bound.substr(1) : bound;
        patterns.push_back(u"(a|b)*a(a|b)" + digits);
        patterns.push_back(u"[ab]*?b[ab]" + digits + u"$");
        patterns.push_back(u"(.)*a.{" + std::u16string(1, char16_t(u'0' + k % 10)) + u",}b");
    }
    for (const std::u16string &source : patterns) {
        Case c;
        c.pattern = source;
        reference::Pattern expected = reference::ParseReference(c.pattern, c.syntax);
        ASSERT_EQ(expected.error, REE_OK) << Escaped(source);
        REE_RETCODE code;
        std::string message;
        host::PatternPtr pattern = CompileInLibrary(c.pattern, c.syntax, code, message);
        ASSERT_TRUE(pattern) << Escaped(source) << ": " << message;
        for (int n = 0; n < 60 && !Enough(); ++n) {
            std::u16string text;
            for (int length = int(random() % 250); length > 0; --length)
                text += u"aab\n"[random() % (random() % 8 == 0 ? 4 : 3)];
            reference::Result want = reference::MatchReference(expected, text, {});
            if (want.outcome == reference::Result::TooLong) continue;
            ++compared;
            for (Engine engine : kEngines) {
                REE_RETCODE matchCode;
                reference::Result got = MatchInLibrary(pattern.get(), text, false, matchCode, engine);
                if (Describe(got, text) != Describe(want, text))
                    Disagree(DescribeCase(c, text) + " engine " + EngineName(engine) + ": library " +
                             Describe(got, text) + ", reference " + Describe(want, text));
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace differential
