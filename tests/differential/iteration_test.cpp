// A host's search through a whole text: every match from increasing
// offsets past line feeds, as one handle's calls make it, against PCRE2-16
// iterating the same way, on every engine; the same on long texts whose one
// match stands at each edge of the SIMD scans' blocks, for the literal
// searchers and the DFAs; long stays in one DFA state; patterns whose search may begin at a literal
// inside them; the DFAs' state budget on a pattern with more states than it
// holds; a set of 100,000 words; and a handle's iteration against fresh
// handles' single calls.
#include <gtest/gtest.h>

#include <map>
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

constexpr uint32_t kSeed = 20261225;

using Matches = std::vector<reference::Result>;

// Every match from offset 0 on, stepping past an empty match.
template <typename Find>
Matches Iterate(std::u16string_view text, Find find) {
    Matches all;
    for (size_t at = 0; at <= text.size();) {
        reference::Result m = find(at);
        if (m.outcome != reference::Result::Match)
            break;
        const size_t begin = size_t(m.whole.begin), end = size_t(m.whole.end);
        all.push_back(std::move(m));
        at = end > begin ? end : end + 1;
    }
    return all;
}

Matches IterateLibrary(RE_PATTERN *pattern, std::u16string_view text, bool ignoreCase, Engine engine) {
    return Iterate(text, [&](size_t at) {
        return MatchRequestInLibrary(pattern, text, at, ignoreCase, true, engine);
    });
}

Matches IteratePcre(const PcrePattern &peer, std::u16string_view text, int groups) {
    return Iterate(text, [&](size_t at) { return peer.Match(text, groups, false, at, true); });
}

std::string DescribeAll(const Matches &all, std::u16string_view text) {
    std::string out = std::to_string(all.size()) + " matches";
    for (size_t i = 0; i < all.size() && i < 8; ++i)
        out += "; [" + std::to_string(all[i].whole.begin) + "," + std::to_string(all[i].whole.end) + ") " +
               Describe(all[i], text);
    return out;
}

class Iteration : public host::HostTest {
protected:
    int reported = 0;
    long iterations = 0;
    void Disagree(const std::string &what) {
        ADD_FAILURE() << what;
        ++reported;
    }
    bool Enough() const { return reported >= 5; }

    // Compares every engine's iteration with PCRE2's.
    void CompareIterations(RE_PATTERN *pattern, const PcrePattern &peer, int groups, std::u16string_view text,
                           bool ignoreCase, const std::string &where) {
        const Matches want = IteratePcre(peer, text, groups);
        ++iterations;
        for (Engine engine : kEngines) {
            const Matches got = IterateLibrary(pattern, text, ignoreCase, engine);
            if (DescribeAll(got, text) != DescribeAll(want, text)) {
                Disagree(where + " engine " + EngineName(engine) + ": library " + DescribeAll(got, text) +
                         "; PCRE2 " + DescribeAll(want, text));
                return;
            }
        }
    }
};

TEST_F(Iteration, EveryMatchOfAGeneratedTextIsPcre2s) {
    GeneratorOptions options;
    options.malformed = false;
    options.oddFold = false;
    PatternGenerator generator(kSeed, options);
    long compared = 0;
    for (int n = 0; n < 2500 && !Enough(); ++n) {
        Case c = generator.Next();
        if (c.syntax.exactMatch)
            continue;
        reference::Pattern parsed = reference::ParseReference(c.pattern, c.syntax);
        if (parsed.error != REE_OK)
            continue;
        std::optional<std::u16string> translated = TranslateToPcre(parsed.root, true);
        if (!translated)
            continue;
        PcrePattern peer(*translated, c.ignoreCase);
        if (!peer.Compiled())
            continue;
        REE_RETCODE code;
        std::string message;
        host::PatternPtr pattern = CompileInLibrary(c.pattern, c.syntax, code, message);
        ASSERT_TRUE(pattern) << message;
        std::u16string text;
        for (const std::u16string &piece : c.texts)
            text += piece + (n % 3 ? u"\n" : u" ");
        CompareIterations(pattern.get(), peer, parsed.groupCount, text, c.ignoreCase, DescribeCase(c, text));
        ++compared;
    }
    EXPECT_GT(compared, 500);
}

// One handle that walks a text keeps its caches from call to call; each
// match must be the one a fresh handle finds from that offset.
TEST_F(Iteration, AHandlesWalkEqualsFreshHandlesSingleCalls) {
    const std::u16string text = u"aaab ab abab\nxaab bbab aab\n\nab abbb";
    for (const char16_t *source : {u"(a+)b", u"a*b", u"(b|ab)+", u"b*", u"(a|b)*?b", u"\\nab", u"[\\na]xa"}) {
        host::PatternPtr walker(RE_NewPattern(host::W(source).c_str()));
        ASSERT_TRUE(walker);
        const Matches walked = IterateLibrary(walker.get(), text, false, Engine::AUTOMATIC);
        ASSERT_FALSE(walked.empty()) << Escaped(source);
        for (const reference::Result &m : walked) {
            host::PatternPtr fresh(RE_NewPattern(host::W(source).c_str()));
            // The walk's previous step ended where this search began; the
            // fresh handle starts from that same offset.
            const size_t from = size_t(m.whole.begin);
            const reference::Result single =
                MatchRequestInLibrary(fresh.get(), text, from, false, true, Engine::AUTOMATIC);
            EXPECT_EQ(Describe(single, text), Describe(m, text)) << Escaped(source) << " from " << from;
        }
    }
}

// Texts of many lengths with one match placed at each edge of the SIMD
// scans' blocks (8 and 16 code units, and 32 for the wider scans) and at
// the text's end, for a literal, a few literals, many literals, a class,
// a pattern left to the DFAs and patterns found by rare characters at fixed
// offsets; exactly and under Ignore Case.
TEST_F(Iteration, MatchesAtEveryBlockEdgeOfLongTexts) {
    std::u16string many;
    for (int i = 0; i < 300; ++i)
        many += (i ? u"|w" : u"w") + std::u16string(1, char16_t(u'a' + i % 26)) +
                std::u16string(1, char16_t(u'a' + i / 26)) + u"x";
    struct Planted {
        std::u16string pattern;
        std::u16string match;  // the text planted
    };
    const Planted planted[] = {
        {u"needle", u"needle"},
        {u"nee|needle|dle", u"needle"},
        {many, u"wkbx"},
        {u"[0-9]+", u"2026"},
        {u"[a-z]+ing", u"singing"},
        {u"(\\d+)-(\\d+)", u"12-25"},
        {u"\\d{4}-\\d{2}", u"2026-12"},
        {u"[0-9]x[0-9]{3}z", u"1x234z"},
    };
    std::vector<size_t> lengths = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 200, 4096, 65537, 200000};
    for (const Planted &p : planted) {
        reference::Syntax syntax;
        reference::Pattern parsed = reference::ParseReference(p.pattern, syntax);
        ASSERT_EQ(parsed.error, REE_OK);
        for (bool ignoreCase : {false, true}) {
            PcrePattern peer(*TranslateToPcre(parsed.root, true), ignoreCase);
            ASSERT_TRUE(peer.Compiled());
            RE_SetOptions(0);
            host::PatternPtr pattern(RE_NewPattern(host::W(p.pattern).c_str()));
            ASSERT_TRUE(pattern);
            for (size_t length : lengths) {
                if (length < p.match.size())
                    continue;
                // A filler of characters no pattern takes, then the match at
                // each place near a block edge and at the end.
                std::vector<size_t> places = {0, 1};
                for (size_t edge : {size_t(8), size_t(16), size_t(32), length - p.match.size() + 1})
                    for (size_t at : {edge - 1, edge, edge + 1})
                        places.push_back(at);
                for (size_t at : places) {
                    if (at > length - p.match.size() || Enough())
                        continue;
                    std::u16string match = p.match;
                    if (ignoreCase)
                        for (char16_t &c : match)
                            c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
                    std::u16string text(length, u'.');
                    text.replace(at, match.size(), match);
                    CompareIterations(pattern.get(), peer, parsed.groupCount, text, ignoreCase,
                                      Escaped(p.pattern.substr(0, 20)) + " length " + std::to_string(length) +
                                          " at " + std::to_string(at) + (ignoreCase ? " ignoring case" : ""));
                }
            }
        }
    }
    EXPECT_GT(iterations, 1000);
}

// Patterns that a search may begin at a literal inside, and near misses
// that it may not, on texts made of their pieces: every engine's walk, and
// single searches that stop at the first line feed, from every offset.
TEST_F(Iteration, PatternsWithALiteralInsideFindPcre2sMatches) {
    const char16_t *const patterns[] = {
        u"[a-z]+ing",   u"(\\w+)\\s+imp",  u"(\\w+)@(\\w+)\\.co", u"[a-z]+in[a-z]+ing", u"(z...|a)LL",
        u"(ab|b)+abc",  u"a[ab]*?bab",   u"(\\w+) (\\w+)ing",  u"[^q]+qq",            u"(a|ab)(c|bcd)ddd",
        u"(\\d+)-(\\d+)ab", u"x*y+zz",
    };
    const char16_t *const pieces[] = {u"a",  u"b",  u"ab", u"ing", u"in", u"abc", u"LL", u"z",  u"zaLL", u" ",
                                      u"\n", u"imp", u"@",  u".co", u"q",  u"qq",  u"x",  u"y",  u"zz",   u"ddd",
                                      u"bcd", u"12", u"-",  u"bab", u"c"};
    std::mt19937 random(kSeed);
    reference::Syntax syntax;
    for (const char16_t *source : patterns) {
        reference::Pattern parsed = reference::ParseReference(source, syntax);
        ASSERT_EQ(parsed.error, REE_OK) << Escaped(source);
        PcrePattern peer(*TranslateToPcre(parsed.root, true), false);
        ASSERT_TRUE(peer.Compiled());
        host::PatternPtr pattern(RE_NewPattern(host::W(source).c_str()));
        ASSERT_TRUE(pattern);
        for (int n = 0; n < 150 && !Enough(); ++n) {
            std::u16string text;
            for (size_t count = random() % 40; count > 0; --count)
                text += pieces[random() % std::size(pieces)];
            const std::string where = Escaped(source) + " over " + Escaped(text);
            CompareIterations(pattern.get(), peer, parsed.groupCount, text, false, where);
            for (size_t from = 0; from <= text.size() && !Enough(); ++from) {
                const reference::Result want = peer.Match(text, parsed.groupCount, false, from, false);
                const reference::Result got =
                    MatchRequestInLibrary(pattern.get(), text, from, false, false, Engine::AUTOMATIC);
                if (Describe(got, text) != Describe(want, text))
                    Disagree(where + " from " + std::to_string(from) + " within its first line: library " +
                             Describe(got, text) + "; PCRE2 " + Describe(want, text));
            }
        }
    }
}

// Long stays in one DFA state, which the DFAs pass over by a scan for the
// few characters that leave it (forward: the end of '.*' or of a negated
// set; reverse: where a match may begin): the stops, and line feeds that
// '.' refuses, scattered sparsely or densely over long runs of a filler,
// so that they fall at every offset of the scans' blocks, before and after
// the stay that teaches a state its stops. Ignore Case too (its classes of
// folds stop at line feed only).
TEST_F(Iteration, LongStaysInOneStateFindPcre2sMatches) {
    const char16_t *const patterns[] = {
        u"(a.*z)",  u"a[^x]*x", u"(z.*a)",     u"b.*c.*d", u"(a[^\n]*)(z|x)", u"[ab].{3,}[cd]",
        u"a.*",     u"[a-e]*z", u"([^b-d]+)x", u"[e-z]+A", u"[^,]*;",
    };
    const char16_t stops[] = {u'a', u'b', u'c', u'd', u'x', u'z', u'\n', u'A',
                              u'Z', u'0', u'~', u',', u';', u'\u00e9', u'\uffff'};
    std::mt19937 random(kSeed);
    reference::Syntax syntax;
    for (const char16_t *source : patterns) {
        reference::Pattern parsed = reference::ParseReference(source, syntax);
        ASSERT_EQ(parsed.error, REE_OK) << Escaped(source);
        host::PatternPtr pattern(RE_NewPattern(host::W(source).c_str()));
        ASSERT_TRUE(pattern);
        for (bool ignoreCase : {false, true}) {
            PcrePattern peer(*TranslateToPcre(parsed.root, true), ignoreCase);
            ASSERT_TRUE(peer.Compiled());
            for (int n = 0; n < 40 && !Enough(); ++n) {
                const size_t length = 40 + random() % 600;
                const unsigned oneIn = n % 2 ? 8 : 120;  // dense or sparse stops
                std::u16string text(length, u'e');
                for (char16_t &c : text)
                    if (random() % oneIn == 0)
                        c = stops[random() % std::size(stops)];
                CompareIterations(pattern.get(), peer, parsed.groupCount, text, ignoreCase,
                                  Escaped(source) + (ignoreCase ? " ignoring case" : "") + " over " +
                                      Escaped(text));
            }
        }
    }
}

// '(a|b)*a(a|b){14}' has about 2^15 deterministic states, more than a DFA's
// budget holds, on a text that meets many of them: the DFAs clear their
// states and start again (or give the search to the other engines), and
// every match is still the breadth-first matcher's.
TEST_F(Iteration, APatternWithMoreStatesThanTheBudgetHoldsStillAnswersRight) {
    host::PatternPtr pattern(RE_NewPattern(host::W(u"(a|b)*a(a|b){14}c").c_str()));
    ASSERT_TRUE(pattern);
    std::mt19937 random(kSeed);
    std::u16string text;
    for (int i = 0; i < 200000; ++i)
        text += random() % 97 == 0 ? u'c' : u"ab"[random() % 2];
    const Matches want = IterateLibrary(pattern.get(), text, false, Engine::BREADTH_FIRST);
    ASSERT_GT(want.size(), 10u);
    const Matches got = IterateLibrary(pattern.get(), text, false, Engine::AUTOMATIC);
    EXPECT_EQ(DescribeAll(got, text), DescribeAll(want, text));
    EXPECT_GT(host::CacheOf(pattern.get()).forward[0].Clears(), 0u);
}

// An alternation of 100,000 words against 10,000 characters: every match
// is the leftmost word, the first written among those that begin there.
TEST_F(Iteration, AHundredThousandWordsFindWhatANaiveSearchFinds) {
    std::mt19937 random(kSeed);
    std::vector<std::u16string> words;
    std::u16string source;
    for (int i = 0; i < 100000; ++i) {
        std::u16string word;
        for (int length = 3 + int(random() % 6); length > 0; --length)
            word += char16_t(u'a' + random() % 26);
        source += (i ? u"|" : u"") + word;
        words.push_back(word);
    }
    std::u16string text;
    while (text.size() < 10000)
        text += (random() % 4 ? std::u16string(1, char16_t(u'a' + random() % 26)) : u" ");
    host::PatternPtr pattern(RE_NewPattern(host::W(source).c_str()));
    ASSERT_TRUE(pattern);
    // The words by their first two letters, in the order written.
    std::map<std::u16string, std::vector<size_t>> byStart;
    for (size_t i = 0; i < words.size(); ++i)
        byStart[words[i].substr(0, 2)].push_back(i);
    Matches want;
    for (size_t at = 0; at < text.size();) {
        size_t best = std::u16string::npos, length = 0;
        for (size_t p = at; p + 1 < text.size() && best == std::u16string::npos; ++p) {
            auto bucket = byStart.find(text.substr(p, 2));
            if (bucket == byStart.end())
                continue;
            for (size_t i : bucket->second)
                if (text.compare(p, words[i].size(), words[i]) == 0) {
                    best = p, length = words[i].size();
                    break;
                }
        }
        if (best == std::u16string::npos)
            break;
        reference::Result m;
        m.outcome = reference::Result::Match;
        m.whole = {long(best), long(best + length)};
        want.push_back(m);
        at = best + length;
    }
    ASSERT_GT(want.size(), 10u);
    const Matches got = IterateLibrary(pattern.get(), text, false, Engine::AUTOMATIC);
    EXPECT_EQ(DescribeAll(got, text), DescribeAll(want, text));
}

}  // namespace
}  // namespace differential
