// How the literal searchers are built: which kind Build chooses, which
// characters the pair scan looks for, that a failed allocation or a
// throwing foldcase at any point leaves the searcher as it was and nothing
// leaked, and the answers of the automaton for 100,000 words.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "host.h"
#include "prefilter/pair_searcher.h"
#include "searcher_support.h"

namespace prefilter_test {
namespace {

class Build : public host::HostTest {};

// The widest instruction set of the kind that the processor runs.
Isa WidestFor(SearcherKind kind) {
    Isa widest = Isa::SCALAR;
    for (Variant variant : Variants())
        if (variant.kind == kind)
            widest = variant.isa;
    return widest;
}

// A fold under which 'x', 'X' and 'y' fold alike, and '#' like NUL.
uint32_t ThreeXFold(uint32_t c) {
    if (c == u'X' || c == u'y')
        return u'x';
    return c == u'#' ? 0 : c;
}

TEST_F(Build, ChoosesTheSearcherBySet) {
    host.foldcaseMapping = ThreeXFold;
    ReopenSession();
    Literals many;
    for (char16_t c = u'a'; many.size() <= CLiteralSearcher::kTeddyMost; ++c)
        many.push_back(std::u16string(u"w") + c);
    Literals manyWithNul = many;
    manyWithNul.push_back(std::u16string(u"n\0l", 3));
    const struct {
        Literals literals;
        bool ignoreCase;
        SearcherKind chosen;
    } cases[] = {
        {{u"needle"}, false, SearcherKind::PAIR},
        {{u"needle"}, true, SearcherKind::PAIR},
        // Three text characters match each 'x': no pair to scan for.
        {{u"xyx"}, true, SearcherKind::TEDDY},
        {{u"xyx"}, false, SearcherKind::PAIR},
        {{u"one", u"two"}, false, SearcherKind::TEDDY},
        {Literals(many.begin(), many.begin() + CLiteralSearcher::kTeddyMost), false, SearcherKind::TEDDY},
        {many, false, SearcherKind::AHO_CORASICK},
        {many, true, SearcherKind::AHO_CORASICK},
        {manyWithNul, false, SearcherKind::AHO_CORASICK},
        // NUL takes NUL alone, but '#' folds like it: the automaton's keys
        // cannot tell them apart.
        {manyWithNul, true, SearcherKind::TEDDY},
    };
    for (const auto &c : cases) {
        CLiteralSearcher searcher;
        const std::vector<LiteralRef> refs = Refs(c.literals);
        searcher.Build(refs.data(), uint32_t(refs.size()), c.ignoreCase);
        EXPECT_EQ(int(searcher.Kind()), int(c.chosen)) << Show(c.literals) << (c.ignoreCase ? " under Ignore Case" : "");
        EXPECT_EQ(searcher.InstructionSet(), WidestFor(c.chosen));
    }
}

TEST_F(Build, ThePairScanLooksForTheRarestCharacters) {
    host.foldcaseMapping = ThreeXFold;
    ReopenSession();
    const struct {
        const char16_t *literal;
        bool ignoreCase;
        uint32_t first, second;
    } cases[] = {
        {u"q", false, 0, 0},
        {u"the quiz", false, 4, 7},
        // The second 'z' would find nothing the first has not.
        {u"zebra zone", false, 0, 2},
        {u"aaaa", false, 0, 1},
        // Under Ignore Case 'x' stands for three characters: only 'q' serves.
        {u"xqx", true, 1, 1},
        {u"\x4E2D\x6587 text", false, 0, 1},
    };
    for (const auto &c : cases) {
        CPairSearcher pair;
        const std::u16string literal = c.literal;
        ASSERT_TRUE(pair.Build(LiteralRef{literal.data(), uint32_t(literal.size())}, c.ignoreCase, Isa::SCALAR));
        EXPECT_EQ(pair.Offset(0), c.first) << Show(literal);
        EXPECT_EQ(pair.Offset(1), c.second) << Show(literal);
    }
}

// Builds a searcher, then another of the same kind from other literals
// with the host's malloc failing at each of its calls in turn, and with
// foldcase throwing at some of its calls: each time the first searcher
// answers as before, and in the end nothing is live.
TEST_F(Build, AFailedBuildLeavesTheSearcherAsItWas) {
    const Literals first = {u"first"};
    Literals second = {u"Second", u"Third", u"\x4E2D\x6587"};
    for (char16_t c = u'a'; second.size() <= CLiteralSearcher::kTeddyMost; ++c)
        second.push_back(std::u16string(u"W") + c);
    const std::u16string text = u"..first..";
    for (Variant variant : Variants())
        for (bool ignoreCase : {false, true}) {
            const Literals literals = variant.kind == SearcherKind::PAIR ? Literals{second[0]} : second;
            // The calls of a whole build in a new session, with nothing of
            // the fold remembered.
            ReopenSession();
            long mallocs = 0, folds = 0;
            {
                CLiteralSearcher searcher;
                const long mallocsBefore = host.mallocCalls, foldsBefore = host.foldcaseCalls;
                ASSERT_TRUE(BuildVariant(searcher, variant, literals, ignoreCase));
                mallocs = host.mallocCalls - mallocsBefore;
                folds = host.foldcaseCalls - foldsBefore;
            }
            ASSERT_GT(mallocs, 0);
            std::vector<std::pair<long, bool>> faults;  // call, whether of foldcase
            for (long n = 1; n <= mallocs; ++n)
                faults.push_back({n, false});
            for (long n : {1L, 2L, folds / 2, folds})
                if (n >= 1 && n <= folds)
                    faults.push_back({n, true});
            for (const auto &[n, ofFoldcase] : faults) {
                ReopenSession();
                CLiteralSearcher searcher;
                ASSERT_TRUE(BuildVariant(searcher, {SearcherKind::PAIR, Isa::SCALAR}, first, false));
                const size_t live = host.LiveBlocks();
                if (ofFoldcase) {
                    host.foldcaseFault.ThrowAt(n);
                    EXPECT_THROW(BuildVariant(searcher, variant, literals, ignoreCase), host::HostFault);
                } else {
                    host.mallocFault.FailAt(n);
                    EXPECT_EQ(host::RaisedBy([&] { BuildVariant(searcher, variant, literals, ignoreCase); }),
                              REE_NOMEMORY);
                }
                EXPECT_FALSE(host.mallocFault.Armed() || host.foldcaseFault.Armed()) << variant << " call " << n;
                host.mallocFault.Disarm();
                host.foldcaseFault.Disarm();
                EXPECT_EQ(int(searcher.Kind()), int(SearcherKind::PAIR));
                EXPECT_EQ(FindInWindow(searcher, text, 0, text.size()), (Answer{2, 0}));
                // What is still live beyond the first searcher is the fold's.
                EXPECT_LE(host.LiveBlocks(), ignoreCase ? live + 256 : live) << variant << " call " << n;
            }
        }
}

// 100,000 words (some repeated) and a text of 10,000 characters of words of
// the set and others: the automaton's answers are those of a look-up of
// every piece of the text. Words of lower-case letters; of letters of both
// cases under Ignore Case; of any units (NUL and surrogates among them),
// whose 65,536 key classes leave rows for a few nodes only, so that the
// search steps through children and failure links.
TEST_F(Build, TheAutomatonAnswersForALargeSet) {
    enum Letters { LOWER, MIXED, ANY };
    std::mt19937 random(7);
    auto word = [&random](Letters letters) {
        std::u16string w(std::uniform_int_distribution<size_t>(letters == ANY ? 1 : 3, 10)(random), u'a');
        for (char16_t &c : w)
            c = letters == ANY ? char16_t(random() % 4 ? random() : random() % 8)
                               : char16_t((letters == MIXED && random() % 3 == 0 ? u'A' : u'a') + random() % 26);
        return w;
    };
    for (Letters letters : {LOWER, MIXED, ANY}) {
        const bool ignoreCase = letters == MIXED;
        Literals words;
        while (words.size() < 100000)
            words.push_back(words.size() % 1000 == 999 ? words[random() % words.size()] : word(letters));
        std::u16string text;
        while (text.size() < 10000) {
            const std::u16string &known = words[random() % words.size()];
            text += random() % 4 ? word(letters) : random() % 2 ? known : known.substr(0, known.size() / 2);
            text += u' ';
        }
        auto fold = [ignoreCase](std::u16string s) {
            for (char16_t &c : s)
                c = ignoreCase ? HostFold(c) : c;
            return s;
        };
        std::unordered_map<std::u16string, uint32_t> first;
        for (uint32_t i = 0; i < words.size(); ++i)
            first.emplace(fold(words[i]), i);
        CLiteralSearcher searcher;
        const std::vector<LiteralRef> refs = Refs(words);
        searcher.Build(refs.data(), uint32_t(refs.size()), ignoreCase);
        ASSERT_EQ(int(searcher.Kind()), int(SearcherKind::AHO_CORASICK));
        size_t found = 0;
        for (size_t from = 0; from <= text.size();) {
            Answer expected = {CLiteralSearcher::kNotFound, 0};
            for (size_t p = from; p < text.size() && expected.at == CLiteralSearcher::kNotFound; ++p)
                for (size_t length = 1; length <= 10 && p + length <= text.size(); ++length) {
                    auto it = first.find(fold(text.substr(p, length)));
                    if (it != first.end() && (expected.at != p || it->second < expected.which))
                        expected = {p, it->second};
                }
            ASSERT_EQ(FindInWindow(searcher, text, from, text.size()), expected) << "from " << from;
            if (expected.at == CLiteralSearcher::kNotFound)
                break;
            ++found;
            from = expected.at + 1;
        }
        EXPECT_GT(found, 500u);
    }
}

}  // namespace
}  // namespace prefilter_test
