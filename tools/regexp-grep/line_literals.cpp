// LineLiterals: the library's literals in UTF-8. Ignoring case, the fold
// classes come from one pass over the Basic Multilingual Plane; the caseless
// scan folds ASCII letters only, which holds while regexp::fold_case folds
// ASCII as A to Z to a to z (checked, or no caseless search is made).
#include "line_literals.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

namespace grep {

namespace {

bool IsHighHalf(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowHalf(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The characters of each fold class that lie outside ASCII, by fold.
class FoldClasses {
public:
    FoldClasses() {
        for (std::uint32_t c = 0x80; c < 0x10000; ++c)
            if (!IsHighHalf(char16_t(c)) && !IsLowHalf(char16_t(c)))
                m_byFold.push_back(std::uint32_t(regexp::fold_case(std::uint16_t(c))) << 16 | c);
        std::sort(m_byFold.begin(), m_byFold.end());
        for (std::uint32_t c = 0; c < 0x80; ++c)
            m_asciiAsScanned &= regexp::fold_case(std::uint16_t(c)) == (c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    // Whether a caseless scan of ASCII compares as the fold does.
    bool AsciiAsScanned() const { return m_asciiAsScanned; }

    // Each form of character c in a text that folds as c does: its ASCII
    // form once (folded), then every other in UTF-8.
    std::vector<std::string> FormsOf(char16_t c) const {
        const std::uint32_t fold = regexp::fold_case(c);
        std::vector<std::string> forms;
        if (fold < 0x80) forms.push_back(std::string(1, char(fold)));
        auto it = std::lower_bound(m_byFold.begin(), m_byFold.end(), fold << 16);
        for (; it != m_byFold.end() && *it >> 16 == fold; ++it) {
            const char16_t member = char16_t(*it & 0xFFFF);
            forms.push_back(regexp::to_utf8(std::u16string_view(&member, 1)));
        }
        return forms;
    }

private:
    std::vector<std::uint32_t> m_byFold;  // fold << 16 | character, sorted
    bool m_asciiAsScanned = true;
};

const FoldClasses &Classes() {
    static const FoldClasses classes;
    return classes;
}

// The longest piece of literal between lone surrogates, which stand for no
// bytes of their own.
std::u16string_view LongestWhole(std::u16string_view literal) {
    std::u16string_view best;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= literal.size(); ++i) {
        const bool pair = i + 1 < literal.size() && IsHighHalf(literal[i]) && IsLowHalf(literal[i + 1]);
        if (pair) {
            ++i;
            continue;
        }
        if (i < literal.size() && !IsHighHalf(literal[i]) && !IsLowHalf(literal[i])) continue;
        if (i - start > best.size()) best = literal.substr(start, i - start);
        start = i + 1;
    }
    return best;
}

// The characters of a literal (a pair of halves counts as one), each with
// its forms in a text.
struct Character {
    std::size_t begin, end;  // its units
    std::vector<std::string> forms;
};

std::vector<Character> CharactersOf(std::u16string_view literal, bool ignoreCase) {
    std::vector<Character> characters;
    for (std::size_t i = 0; i < literal.size();) {
        const std::size_t units = IsHighHalf(literal[i]) ? 2 : 1;
        const std::u16string_view unit = literal.substr(i, units);
        std::vector<std::string> forms;
        if (ignoreCase && units == 1) forms = Classes().FormsOf(unit[0]);
        else forms.push_back(regexp::to_utf8(unit));
        characters.push_back({i, i + units, std::move(forms)});
        i += units;
    }
    return characters;
}

}  // namespace

ByteForms BytesOf(std::u16string_view literal, bool ignoreCase) {
    const std::u16string_view piece = LongestWhole(literal);
    std::vector<Character> characters = CharactersOf(piece, ignoreCase);
    // The longest run of characters whose forms make at most kMostFoldedForms literals.
    std::size_t best = 0, bestLength = 0, first = 0, product = 1;
    for (std::size_t last = 0; last < characters.size(); ++last) {
        product *= characters[last].forms.size();
        while (product > kMostFoldedForms) product /= characters[first++].forms.size();
        if (last + 1 - first > bestLength) {
            best = first;
            bestLength = last + 1 - first;
        }
    }
    std::vector<std::string> literals{std::string()};
    for (std::size_t i = best; i < best + bestLength; ++i) {
        std::vector<std::string> longer;
        for (const std::string &prefix : literals)
            for (const std::string &form : characters[i].forms) longer.push_back(prefix + form);
        literals.swap(longer);
    }
    if (bestLength == 0) literals.clear();
    return {literals, piece.size() == literal.size() && bestLength == characters.size()};
}

LineLiterals LiteralsOfLines(const std::vector<regexp::Pattern> &patterns,
                             const std::vector<std::optional<std::u16string>> &plain, bool ignoreCase) {
    if (ignoreCase && !Classes().AsciiAsScanned()) return {};
    std::vector<std::string> literals;
    bool decide = true;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const std::vector<std::u16string> required =
            patterns[i].required_literals(ignoreCase ? unsigned(regexp::ignore_case) : 0u);
        if (required.empty()) return {};
        decide &= required.size() == 1 && plain[i] && *plain[i] == required[0];
        for (const std::u16string &literal : required) {
            ByteForms forms = BytesOf(literal, ignoreCase);
            if (forms.bytes.empty()) return {};
            decide &= forms.whole;
            literals.insert(literals.end(), forms.bytes.begin(), forms.bytes.end());
        }
    }
    // Each once, and none that holds another: a line that holds it holds the other.
    std::sort(literals.begin(), literals.end());
    literals.erase(std::unique(literals.begin(), literals.end()), literals.end());
    std::vector<std::string> kept;
    for (const std::string &literal : literals)
        if (std::none_of(literals.begin(), literals.end(), [&](const std::string &other) {
                return other.size() < literal.size() && literal.find(other) != std::string::npos;
            }))
            kept.push_back(literal);
    return {std::make_shared<const ByteSearch>(kept, ignoreCase), decide};
}

}  // namespace grep
