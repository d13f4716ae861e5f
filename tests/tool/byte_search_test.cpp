// The tool's search of bytes, white-box: ByteSearch against a naive search
// on generated texts, for one literal, a few and many, with and without
// case, with occurrences at every place around the scans' sixteen-byte
// steps and the text's end; and the byte literals that the library's
// literals become (UTF-8, pieces between lone surrogates, fold forms).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "byte_search.hpp"
#include "line_literals.hpp"

namespace {

using grep::ByteSearch;

unsigned char Folded(unsigned char b, bool caseless) { return caseless && b >= 'A' && b <= 'Z' ? b + 32 : b; }

// The first start at or after from of a whole occurrence of any literal.
std::size_t NaiveFind(const std::vector<std::string> &literals, bool caseless, std::string_view text,
                      std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at)
        for (const std::string &literal : literals) {
            if (literal.size() > text.size() - at) continue;
            std::size_t k = 0;
            while (k < literal.size() &&
                   Folded(static_cast<unsigned char>(text[at + k]), caseless) == static_cast<unsigned char>(literal[k]))
                ++k;
            if (k == literal.size()) return at;
        }
    return ByteSearch::npos;
}

// A text of letters (both cases), bytes of UTF-8 characters and line feeds,
// with the literals (in random cases when caseless) put at random places.
std::string Text(std::mt19937 &random, const std::vector<std::string> &literals, bool caseless, std::size_t size) {
    const std::string filler[] = {"a", "e", "T", "x", "\n", " ", "\xc3\xa9", "\xe2\x82\xac", "\xff", "_"};
    std::string text;
    while (text.size() < size) {
        if (random() % 8 == 0) {
            std::string literal = literals[random() % literals.size()];
            for (char &c : literal)
                if (caseless && c >= 'a' && c <= 'z' && random() % 2) c = char(c - 32);
            // Now and then one byte short, to be passed over.
            if (random() % 4 == 0) literal.pop_back();
            text += literal;
        } else {
            text += filler[random() % 10];
        }
    }
    return text;
}

struct SearchCase {
    const char *name;
    std::vector<std::string> literals;
    bool caseless;
};

const SearchCase kSearches[] = {
    {"one literal", {"needle"}, false},
    {"one byte", {"x"}, false},
    {"one caseless literal", {"ne_dle"}, true},
    {"one literal of UTF-8", {"\xc3\xa9t\xc3\xa9"}, false},
    {"a few literals", {"socket", "thread", "qu", "\xe2\x82\xac"}, false},
    {"a few caseless literals", {"socket", "thread", "q"}, true},
    {"many literals",
     {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda", "mu", "nu",
      "xi", "omicron", "pi", "rho", "sigma", "tau"},
     false},
    {"many caseless literals",
     {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda", "mu", "nu",
      "xi", "omicron", "pi", "rho", "sigma", "tau"},
     true},
    {"many literals, one of one byte",
     {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda", "mu", "nu",
      "xi", "omicron", "pi", "rho", "sigma", "x"},
     false},
};

TEST(ByteSearch, FindsWhatANaiveSearchFinds) {
    std::mt19937 random(20261225);
    for (const SearchCase &c : kSearches) {
        SCOPED_TRACE(c.name);
        const ByteSearch search(c.literals, c.caseless);
        for (int n = 0; n < 200; ++n) {
            const std::string text = Text(random, c.literals, c.caseless, random() % 300);
            // Every start, and every end: occurrences at each place of the
            // vector steps and cut off by the text's end.
            for (std::size_t end = text.size() > 40 ? text.size() - 40 : 0; end <= text.size(); ++end) {
                const std::string_view cut(text.data(), end);
                for (std::size_t from = 0; from <= end; from += 1 + random() % 7)
                    ASSERT_EQ(search.Find(cut, from), NaiveFind(c.literals, c.caseless, cut, from))
                        << "from " << from << " in a text of " << end;
            }
        }
    }
}

TEST(ByteSearch, FindsAnOccurrenceFarIntoALongText) {
    // Past several of the side-by-side scan's windows.
    std::string text(300000, 'a');
    text.replace(250001, 6, "thread");
    const ByteSearch few({"socket", "thread"}, false);
    EXPECT_EQ(few.Find(text), 250001u);
    EXPECT_EQ(few.Find(text, 250002), ByteSearch::npos);
}

struct BytesCase {
    const char16_t *literal;
    bool ignoreCase;
    std::vector<std::string> bytes;
    bool whole;  // the bytes hold all of the literal
};

TEST(LineLiterals, BytesOfALiteral) {
    const BytesCase cases[] = {
        {u"Exception", false, {"Exception"}, true},
        {u"\u00e9t\u00e9", false, {"\xc3\xa9t\xc3\xa9"}, true},
        {u"x\U0001F600y", false, {"x\xf0\x9f\x98\x80y"}, true},
        // A lone half, or a unit that stands for an invalid byte, has no bytes of its own.
        {u"ab\xDE00wxyz", false, {"wxyz"}, false},
        {u"abc\xD83D", false, {"abc"}, false},
        {u"ab\xDCFF" u"c", false, {"ab"}, false},
        {u"\xDE00", false, {}, false},
        // Ignoring case: ASCII folded for the caseless scan, each other form a literal.
        {u"Exception", true, {"exception"}, true},
        {u"sock", true, {"sock", "soc\xe2\x84\xaa", "\xc5\xbfock", "\xc5\xbfoc\xe2\x84\xaa"}, true},
        {u"\u00c9t\u00e9", true, {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\x89", "\xc3\x89t\xc3\xa9", "\xc3\x89t\xc3\x89"}, true},
        // The Kelvin sign written in the pattern is found as a k too.
        {u"\u212a", true, {"k", "\xe2\x84\xaa"}, true},
    };
    for (const BytesCase &c : cases) {
        SCOPED_TRACE(regexp::to_utf8(c.literal));
        grep::ByteForms forms = grep::BytesOf(c.literal, c.ignoreCase);
        std::vector<std::string> expected = c.bytes;
        std::sort(forms.bytes.begin(), forms.bytes.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(forms.bytes, expected);
        EXPECT_EQ(forms.whole, c.whole);
    }
    // Five s's would make 32 forms: the longest part with at most 16 is kept.
    grep::ByteForms forms = grep::BytesOf(u"sssssxyz", true);
    ASSERT_EQ(forms.bytes.size(), grep::kMostFoldedForms);
    EXPECT_EQ(forms.bytes.front(), "ssssxyz");
    EXPECT_EQ(forms.bytes.back(), "\xc5\xbf\xc5\xbf\xc5\xbf\xc5\xbfxyz");
    EXPECT_FALSE(forms.whole);
}

}  // namespace
