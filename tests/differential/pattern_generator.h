// Seeded generator of differential cases: a syntax (special characters and
// classes, sometimes changed), a pattern written in that syntax, texts over
// an alphabet that the pattern's characters come from (half of them drawn
// from the pattern itself, then slightly changed), and the options.
// The same seed always gives the same cases.
#ifndef REGEXP_TESTS_DIFFERENTIAL_PATTERN_GENERATOR_H
#define REGEXP_TESTS_DIFFERENTIAL_PATTERN_GENERATOR_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "reference_pattern.h"

namespace differential {

// Which host foldcase a case runs with when Ignore Case is set.
enum class FoldKind {
    AsciiLower,  // the usual one; PCRE2 folds the same way
    Odd,         // folds 'b' to 'a', '1' to NUL and sets bits above 16
};
uint32_t Fold(FoldKind kind, uint32_t c);

struct Case {
    reference::Syntax syntax;  // exactMatch included
    std::u16string pattern;
    std::vector<std::u16string> texts;
    bool ignoreCase = false;
    FoldKind fold = FoldKind::AsciiLower;
};

struct GeneratorOptions {
    bool changeSyntax = true;  // sometimes move special characters, change classes
    bool malformed = true;     // sometimes damage the pattern to reach the errors
    bool oddFold = true;       // sometimes use FoldKind::Odd
    int depth = 2;             // deepest nesting of groups
};

class PatternGenerator {
public:
    PatternGenerator(uint32_t seed, GeneratorOptions options) : m_random(seed), m_options(options) {}
    Case Next();

private:
    std::mt19937 m_random;
    GeneratorOptions m_options;
    reference::Syntax m_syntax;
    std::u16string m_alphabet;  // characters of literals and texts

    int Below(int n) { return int(m_random() % unsigned(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    char16_t Pick(std::u16string_view from) { return from[size_t(Below(int(from.size())))]; }
    char16_t Role(reference::Role role) const { return m_syntax.specials[role]; }
    bool IsSpecial(char16_t c) const { return m_syntax.specials.find(c) != std::u16string::npos; }

    void ChooseSyntax();
    std::u16string Hex(char16_t c);
    std::u16string Literal(char16_t c, bool inSet);
    std::u16string Set();
    std::u16string Atom(int depth, bool &empty);
    std::u16string Quantifier();
    std::u16string Sequence(int depth, bool &empty);
    std::u16string Alternation(int depth, bool &empty);
    std::u16string Damage(std::u16string pattern);
    std::u16string Text();
    void Sample(const reference::Node &node, std::u16string &out);
    std::u16string Near(const std::u16string &pattern);
};

}  // namespace differential

#endif
