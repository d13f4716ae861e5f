// Every literal searcher the processor runs against the naive search, on
// generated sets (shared prefixes, literals inside others, equal literals,
// NUL, characters above 255 that share a low byte with a letter,
// surrogates), exact and under Ignore Case with the test host's fold and
// with odd folds; on occurrences at every block edge of each scan and at
// the window's edges; on long texts. Each window is searched alone in a
// block of its own, so that the sanitizers catch a read outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "host.h"
#include "searcher_support.h"

namespace prefilter_test {
namespace {

using Random = std::mt19937;

size_t Uniform(Random &random, size_t low, size_t high) {
    return std::uniform_int_distribution<size_t>(low, high)(random);
}

// Characters of the generated literals and texts: letters of both cases,
// NUL, characters whose low byte is that of 'a' or 'b', surrogates, the
// last unit, and (for the odd fold below) a few punctuation characters.
const char16_t kAlphabet[] = {u'a', u'b', u'A', u'B', 0,      0x161,  0x3B1,  0xD800,
                              0xDC00, 0xFFFF, u'#', u'1', u'!', u'|', u'z'};

// A fold that maps several characters to one ('1', '!' and '|'), a
// punctuation character to 0, characters above 255 to letters (0x161 shares
// the low byte of 'a'), and a surrogate to another; letters as ASCII.
uint32_t OddFold(uint32_t c) {
    switch (c) {
    case u'#': return 0;
    case u'!':
    case u'|': return u'1';
    case 0x161: return u'a';
    case 0x3B1: return u'b';
    case 0xD800: return 0xDC00;
    default: return c >= 'A' && c <= 'Z' ? c + 32 : c;
    }
}

std::u16string RandomString(Random &random, size_t length, size_t alphabet) {
    std::u16string s;
    for (size_t i = 0; i < length; ++i)
        s += kAlphabet[Uniform(random, 0, alphabet - 1)];
    return s;
}

// A set of count literals of which many are related: a prefix or an
// extension of an earlier one, a piece of one, or a copy.
Literals RandomSet(Random &random, size_t count, size_t maxLength, size_t alphabet) {
    Literals literals;
    while (literals.size() < count) {
        const std::u16string *earlier = literals.empty() ? nullptr : &literals[Uniform(random, 0, literals.size() - 1)];
        switch (earlier ? Uniform(random, 0, 5) : 0) {
        case 1:  // extends an earlier one
            literals.push_back(*earlier + RandomString(random, Uniform(random, 1, 3), alphabet));
            break;
        case 2: {  // lies inside an earlier one
            const size_t from = Uniform(random, 0, earlier->size() - 1);
            literals.push_back(earlier->substr(from, Uniform(random, 1, earlier->size() - from)));
            break;
        }
        case 3:  // equals an earlier one
            literals.push_back(*earlier);
            break;
        default:
            literals.push_back(RandomString(random, Uniform(random, 1, maxLength), alphabet));
            break;
        }
    }
    return literals;
}

// A searcher of each kind and instruction set that can take the set.
struct Built {
    Variant variant;
    CLiteralSearcher searcher;
};

// A text of about length characters made of pieces of the literals and of
// random characters: near misses, overlaps and occurrences side by side.
std::u16string TextOfPieces(Random &random, const Literals &literals, size_t length, size_t alphabet) {
    std::u16string text;
    while (text.size() < length) {
        const std::u16string &literal = literals[Uniform(random, 0, literals.size() - 1)];
        const size_t from = Uniform(random, 0, literal.size() - 1);
        text += literal.substr(from, Uniform(random, 1, literal.size() - from));
        if (Uniform(random, 0, 2) == 0)
            text += RandomString(random, 1, alphabet);
    }
    return text;
}

class Searchers : public host::HostTest {
public:
    static std::vector<Built> BuildAll(const Literals &literals, bool ignoreCase) {
        std::vector<Built> built;
        for (Variant variant : Variants()) {
            CLiteralSearcher searcher;
            if (BuildVariant(searcher, variant, literals, ignoreCase))
                built.push_back({variant, std::move(searcher)});
        }
        return built;
    }

    // Compares each searcher with the naive search on the windows of text
    // that end at each of ends and begin at each of froms that is not past
    // the end; without froms, at every start when the text is short, else
    // at 0 and after each occurrence found, as an iteration does, and at
    // starts picked at random.
    void ExpectAgree(const std::vector<Built> &built, const Literals &literals, bool ignoreCase,
                     const std::u16string &text, const std::vector<size_t> &ends,
                     const std::vector<size_t> &froms = {}) {
        for (size_t end : ends) {
            const std::vector<Answer> expected = NaiveAnswers(literals, ignoreCase, text, end);
            for (const Built &each : built)
                if (!AgreesOnWindows(each.searcher, expected, text, end, froms)) {
                    ADD_FAILURE() << each.variant << (ignoreCase ? " under Ignore Case" : "") << ", literals "
                                  << Show(literals) << ", text "
                                  << (text.size() <= 200 ? Show(text) : "of " + std::to_string(text.size()))
                                  << ", window ending at " << end;
                    return;
                }
        }
    }

    void ExpectAgree(const Literals &literals, bool ignoreCase, const std::u16string &text,
                     const std::vector<size_t> &ends) {
        ExpectAgree(BuildAll(literals, ignoreCase), literals, ignoreCase, text, ends);
    }

private:
    static constexpr size_t kShortText = 400;

    // False after the first disagreement, which it reports.
    bool AgreesOnWindows(const CLiteralSearcher &searcher, const std::vector<Answer> &expected,
                         const std::u16string &text, size_t end, const std::vector<size_t> &froms) {
        if (!froms.empty() || end <= kShortText) {
            for (size_t from = 0; from <= end; ++from)
                if ((froms.empty() || std::find(froms.begin(), froms.end(), from) != froms.end()) &&
                    !Agrees(FindInWindow(searcher, text, from, end), expected[from], from))
                    return false;
            return true;
        }
        // One copy for the long windows: a read past end is still caught.
        const std::vector<char16_t> copy(text.begin(), text.begin() + end);
        auto agreesFrom = [&](size_t from) {
            Answer found = {CLiteralSearcher::kNotFound, 0};
            found.at = searcher.Find(copy.data(), from, end, &found.which);
            return Agrees(found, expected[from], from);
        };
        for (size_t from = 0; from <= end;) {
            if (!agreesFrom(from))
                return false;
            from = expected[from].at == CLiteralSearcher::kNotFound ? end + 1 : expected[from].at + 1;
        }
        Random random{uint32_t(end)};
        for (int i = 0; i < 200; ++i)
            if (!agreesFrom(Uniform(random, 0, end)))
                return false;
        return true;
    }

    static bool Agrees(const Answer &found, const Answer &expected, size_t from) {
        EXPECT_EQ(found, expected) << "from " << from;
        return found == expected;
    }
};

// Sizes of the generated sets: one literal, the fingerprint search's sizes
// around its bucket count and its limit, the automaton's.
const size_t kSetSizes[] = {1, 1, 2, 3, 5, 8, 9, 17, 64, 65, 130};

void RunRandomSets(Searchers &test, bool ignoreCase, size_t alphabet, uint32_t seed) {
    Random random(seed);
    for (int round = 0; round < 60; ++round)
        for (size_t count : kSetSizes) {
            const size_t maxLength = Uniform(random, 0, 5) == 0 ? 24 : 6;
            const Literals literals = RandomSet(random, count, maxLength, alphabet);
            const size_t length = Uniform(random, 1, 300);
            const std::u16string text = round % 2 ? TextOfPieces(random, literals, length, alphabet)
                                                  : RandomString(random, length, alphabet);
            test.ExpectAgree(literals, ignoreCase, text, {text.size(), Uniform(random, 0, text.size())});
            if (::testing::Test::HasFailure())
                return;
        }
}

TEST_F(Searchers, AgreeWithTheNaiveSearchOnGeneratedSets) {
    // A small alphabet gives many occurrences, a larger one few.
    RunRandomSets(*this, false, 3, 1);
    RunRandomSets(*this, false, std::size(kAlphabet), 2);
}

TEST_F(Searchers, AgreeWithTheNaiveSearchUnderIgnoreCase) {
    RunRandomSets(*this, true, 4, 3);
    RunRandomSets(*this, true, std::size(kAlphabet), 4);
}

TEST_F(Searchers, AgreeWithTheNaiveSearchUnderAnOddFold) {
    host.foldcaseMapping = OddFold;
    ReopenSession();
    RunRandomSets(*this, true, std::size(kAlphabet), 5);
}

// One occurrence at each place of texts of every length up to past two
// steps of the widest scan, searched in windows that begin at the text's
// start, one after it, at the occurrence and one after it, and end at the
// text's end, at the occurrence's end and one before. The other characters
// share the low bytes of the literals' characters, so that the fingerprints
// take them and only the high bytes tell.
TEST_F(Searchers, FindOccurrencesAtEveryBlockEdge) {
    const Literals sets[] = {{u"q"}, {u"needle"}, {u"ab", u"bcd", u"xy"}, {u"needles", u"needle", u"eedle"}};
    for (const Literals &literals : sets) {
        std::vector<Literals> forms = {literals};
        // The same set among literals that never occur, past the size that
        // Build gives the fingerprint search: several literals a bucket,
        // fingerprints of more characters.
        Literals padded = literals;
        for (uint32_t i = 0; padded.size() <= CLiteralSearcher::kTeddyMost; ++i)
            padded.push_back(u"\x2100" + std::u16string(1, char16_t(0x2200 + i)));
        forms.push_back(padded);
        for (const Literals &form : forms)
            for (bool ignoreCase : {false, true}) {
                const std::vector<Built> built = BuildAll(form, ignoreCase);
                const std::u16string &planted = literals[0];
                for (size_t length = planted.size(); length <= 72; ++length)
                    for (size_t at = 0; at + planted.size() <= length; ++at) {
                        std::u16string text(length, u' ');
                        for (size_t i = 0; i < length; ++i)
                            text[i] = char16_t(0x100 | planted[i % planted.size()]);
                        text.replace(at, planted.size(), planted);
                        const size_t plantedEnd = at + planted.size();
                        ExpectAgree(built, form, ignoreCase, text, {length, plantedEnd, plantedEnd - 1}, {0, 1, at, at + 1});
                        if (HasFailure())
                            return;
                    }
            }
    }
}

// Texts of 200,000 characters with occurrences far apart, and windows that
// end at the text's end, one before it and inside it.
TEST_F(Searchers, AgreeWithTheNaiveSearchOnLongTexts) {
    Random random(6);
    for (size_t count : {size_t(1), size_t(4), size_t(64), size_t(100)})
        for (bool ignoreCase : {false, true}) {
            const Literals literals = RandomSet(random, count, 8, std::size(kAlphabet));
            std::u16string text(200000, u'z');
            for (char16_t &c : text)
                c = Uniform(random, 0, 3) ? u'z' + Uniform(random, 0, 2) : kAlphabet[Uniform(random, 0, std::size(kAlphabet) - 1)];
            for (int i = 0; i < 40; ++i) {
                const std::u16string &literal = literals[Uniform(random, 0, count - 1)];
                text.replace(Uniform(random, 0, text.size() - literal.size()), literal.size(), literal);
            }
            ExpectAgree(literals, ignoreCase, text, {text.size(), text.size() - 1, Uniform(random, 0, text.size())});
            if (HasFailure())
                return;
        }
}

}  // namespace
}  // namespace prefilter_test
