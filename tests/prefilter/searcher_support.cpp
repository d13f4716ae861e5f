// Helpers of the literal searcher tests; see searcher_support.h.
#include "searcher_support.h"

#include <cstdio>

#include "host_callbacks.h"

namespace prefilter_test {

// Supplies both sides of the searcher comparison, and printing for failures. Variants lists the
// pairs to try and BuildVariant builds one of them; NaiveAnswers works out the expected answer for
// each start position by brute force, and FindInWindow asks the built searcher about one. Both
// give an Answer, so results compare directly. The name tables are indexed by enum value, so their
// order must follow the numbering of SearcherKind and Isa.
std::ostream &operator<<(std::ostream &out, Variant variant) {
    static const char *const kinds[] = {"pair", "teddy", "aho-corasick"};
    static const char *const isas[] = {"scalar", "sse2", "ssse3", "avx2"};
    return out << kinds[int(variant.kind)] << "/" << isas[int(variant.isa)];
}

std::vector<Variant> Variants() {
    std::vector<Variant> variants;
    for (SearcherKind kind : {SearcherKind::PAIR, SearcherKind::TEDDY, SearcherKind::AHO_CORASICK})
        for (Isa isa : {Isa::SCALAR, Isa::SSE2, Isa::SSSE3, Isa::AVX2})
            if (CLiteralSearcher::Has(kind, isa) && CpuRuns(isa))
                variants.push_back({kind, isa});
    return variants;
}

// The entries point into the strings of literals, so they hold only while that vector lives
// unchanged.
std::vector<LiteralRef> Refs(const Literals &literals) {
    std::vector<LiteralRef> refs;
    for (const std::u16string &literal : literals)
        refs.push_back({literal.data(), uint32_t(literal.size())});
    return refs;
}

bool BuildVariant(CLiteralSearcher &searcher, Variant variant, const Literals &literals, bool ignoreCase) {
    const std::vector<LiteralRef> refs = Refs(literals);
    return searcher.BuildAs(variant.kind, variant.isa, refs.data(), uint32_t(refs.size()), ignoreCase);
}

std::ostream &operator<<(std::ostream &out, const Answer &answer) {
    if (answer.at == CLiteralSearcher::kNotFound)
        return out << "(none)";
    return out << answer.at << " (literal " << answer.which << ")";
}

char16_t HostFold(char16_t c) {
    const host::Host &h = host::Host::Get();
    const uint32_t folded = h.foldcaseMapping ? h.foldcaseMapping(c) : (c >= 'A' && c <= 'Z' ? c + 32u : c);
    return char16_t(folded & 0xFFFF);
}

std::vector<Answer> NaiveAnswers(const Literals &literals, bool ignoreCase, const std::u16string &text, size_t end) {
    auto takes = [ignoreCase](char16_t x, char16_t c) {
        // Character 0 in a literal matches only character 0 in the text, even under Ignore Case.
        return c == x || (ignoreCase && x != 0 && HostFold(c) == HostFold(x));
    };
    std::vector<Answer> answers(end + 1, Answer{CLiteralSearcher::kNotFound, 0});
    // Goes from right to left: each position takes over the answer of the next one unless a
    // literal fits right there. For the literal ab in xxab with end 4, positions 0 to 2 answer 2,
    // while 3 and 4 stay at none.
    for (size_t p = end; p-- > 0;) {
        answers[p] = answers[p + 1];
        for (uint32_t i = 0; i < literals.size(); ++i) {
            const std::u16string &literal = literals[i];
            if (literal.size() > end - p)
                continue;
            size_t k = 0;
            while (k < literal.size() && takes(literal[k], text[p + k]))
                ++k;
            if (k == literal.size()) {
                answers[p] = Answer{p, i};
                // When several literals fit at one position, the first in list order wins.
                break;
            }
        }
    }
    return answers;
}

Answer FindInWindow(const CLiteralSearcher &searcher, const std::u16string &text, size_t from, size_t end) {
    Answer answer = {CLiteralSearcher::kNotFound, 0};
    if (from == end) {
        answer.at = searcher.Find(text.data(), from, end, &answer.which);
        return answer;
    }
    const std::vector<char16_t> window(text.begin() + from, text.begin() + end);
    // The base is moved back so that index from lands on the first copied character; answers then
    // count from the start of text, as in NaiveAnswers.
    answer.at = searcher.Find(window.data() - from, from, end, &answer.which);
    return answer;
}

std::string Show(const std::u16string &text) {
    std::string shown = "\"";
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            shown += char(c);
        } else {
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\x%04X", unsigned(c));
            shown += escaped;
        }
    }
    return shown + "\"";
}

std::string Show(const Literals &literals) {
    std::string shown = "{";
    for (size_t i = 0; i < literals.size(); ++i)
        shown += (i ? ", " : "") + Show(literals[i]);
    return shown + "}";
}

}  // namespace prefilter_test
