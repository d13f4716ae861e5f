// Helpers of the literal searcher tests: every searcher the processor runs
// (each kind on each of its instruction sets), the naive search they are
// compared with, a window of text in a block of its own, the test host's fold.
#ifndef REGEXP_TESTS_PREFILTER_SEARCHER_SUPPORT_H
#define REGEXP_TESTS_PREFILTER_SEARCHER_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "prefilter/literal_searcher.h"

namespace prefilter_test {

using Literals = std::vector<std::u16string>;

struct Variant {
    SearcherKind kind;
    Isa isa;
};
std::ostream &operator<<(std::ostream &out, Variant variant);

// Every kind on every instruction set it has that the processor runs.
std::vector<Variant> Variants();

std::vector<LiteralRef> Refs(const Literals &literals);

// Builds the variant for the literals; false when the kind cannot take them.
bool BuildVariant(CLiteralSearcher &searcher, Variant variant, const Literals &literals, bool ignoreCase);

struct Answer {
    size_t at;       // CLiteralSearcher::kNotFound for none
    uint32_t which;  // 0 when none
    bool operator==(const Answer &other) const { return at == other.at && which == other.which; }
};
std::ostream &operator<<(std::ostream &out, const Answer &answer);

// The host's foldcase as the library remembers it (the low 16 bits).
char16_t HostFold(char16_t c);

// The answers of a search of [from, end) for every from in [0, end], found
// by testing every literal at every position; under Ignore Case through
// HostFold.
std::vector<Answer> NaiveAnswers(const Literals &literals, bool ignoreCase, const std::u16string &text, size_t end);

// The searcher's answer for [from, end), run on a copy of that window alone
// in a block of its own, so that a read outside the window reads outside a
// block (which the sanitizers and valgrind report).
Answer FindInWindow(const CLiteralSearcher &searcher, const std::u16string &text, size_t from, size_t end);

// A readable form of a literal or text for failure messages.
std::string Show(const std::u16string &text);
std::string Show(const Literals &literals);

}  // namespace prefilter_test

#endif
