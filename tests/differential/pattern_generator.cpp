// Patterns are written, not parsed: each production of the grammar picks
// its parts at random and writes them in the current syntax, escaping a
// character exactly when that syntax makes it special. A few patterns are
// then damaged on purpose so that the compilers' errors are compared too.
#include "pattern_generator.h"

#include <algorithm>

#include "reference_parser.h"

namespace differential {
namespace {

// Characters that may replace a special character; none is in an alphabet:
// punctuation, letters without a meaning after the escape, a control
// character, the highest character and both kinds of surrogate.
const std::u16string_view kSpecialPool = u"#%&~<>!@=;:'\"`qZ\x01\xffff\xd800\xdfff";
// Literal characters: letters of both cases, a digit, the underscore,
// white space, characters beyond ASCII, and default special characters,
// which are literal where the syntax has moved their role elsewhere.
const std::u16string_view kLetters = u"abcAB1_ \n\t\u00e9\u03a9";
const std::u16string_view kDefaultSpecials = u"().*?[]{}|^$-+\\";
const std::u16string_view kClassLetters = u"wWdDsSlLuU";
const std::u16string_view kControlLetters = u"tnrfbae";

}  // namespace

uint32_t Fold(FoldKind kind, uint32_t c) {
    uint32_t lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (kind == FoldKind::AsciiLower) return lower;
    if (lower == 'b') return 'a' | 0x10000;
    if (lower == '1') return 0x20000;
    return lower | 0x30000;
}

void PatternGenerator::ChooseSyntax() {
    m_syntax = reference::Syntax{};
    if (m_options.changeSyntax && Chance(15)) {
        std::u16string pool(kSpecialPool);
        std::shuffle(pool.begin(), pool.end(), m_random);
        for (size_t role = 0; role < m_syntax.specials.size() && !pool.empty(); ++role) {
            if (Chance(30)) {
                m_syntax.specials[role] = pool.back();
                pool.pop_back();
            }
        }
    }
    if (m_options.changeSyntax && Chance(3)) {  // two roles on one character
        m_syntax.specials[size_t(Below(15))] = m_syntax.specials[size_t(Below(15))];
    }
    if (m_options.changeSyntax && Chance(10)) {
        const std::u16string_view choices[] = {u"", u"ab", u"01", u"a\u00e9_", u"\u03a9"};
        m_syntax.word = std::u16string(choices[Below(5)]);
        m_syntax.digit = std::u16string(choices[Below(5)]);
        m_syntax.lower = std::u16string(choices[Below(5)]);
        m_syntax.upper = std::u16string(choices[Below(5)]);
    }
    m_syntax.exactMatch = Chance(20);
    m_alphabet.clear();
    for (char16_t c : kLetters)
        if (Chance(50)) m_alphabet += c;
    if (m_alphabet.size() < 2) m_alphabet += u"ab";
    for (char16_t c : kDefaultSpecials)
        if (Chance(4)) m_alphabet += c;
}

std::u16string PatternGenerator::Hex(char16_t c) {
    const char16_t *digits = Chance(50) ? u"0123456789abcdef" : u"0123456789ABCDEF";
    std::u16string out{Role(reference::kEscape), Chance(50) ? u'x' : u'X'};
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
    return out;
}

// One character that stands for c: escaped when it is special (inside a set
// also when it is not), spelled as a control letter or in hexadecimal now
// and then, plain otherwise.
std::u16string PatternGenerator::Literal(char16_t c, bool inSet) {
    const char16_t escape = Role(reference::kEscape);
    if (Chance(1)) return Hex(0);  // character 0: matches nothing, in a set adds nothing
    if (Chance(8)) return Hex(c);
    const char16_t controls[] = {9, 10, 13, 12, 8, 7, 27};
    for (size_t i = 0; i < kControlLetters.size(); ++i)
        if (c == controls[i] && Chance(50)) return {escape, kControlLetters[i]};
    bool ordinaryOutside = c == Role(reference::kRange) || c == Role(reference::kSetClose) ||
                           c == Role(reference::kBraceClose);
    if (IsSpecial(c) && !(ordinaryOutside && !inSet && Chance(50))) return {escape, c};
    // Escaping an ordinary character that is no escape letter keeps it.
    bool letterWithMeaning = kClassLetters.find(c) != std::u16string_view::npos ||
                             kControlLetters.find(c) != std::u16string_view::npos || c == u'x' ||
                             c == u'X';
    if (!letterWithMeaning && Chance(5)) return {escape, c};
    return {c};
}

std::u16string PatternGenerator::Set() {
    std::u16string out{Role(reference::kSetOpen)};
    if (Chance(30)) out += Role(reference::kBol);
    int elements = 1 + Below(3);
    for (int i = 0; i < elements; ++i) {
        switch (Below(6)) {
        case 0: {  // a range inside one page
            char16_t a = Pick(m_alphabet), b = Pick(m_alphabet);
            if ((a >> 8) != (b >> 8)) b = a;
            if (a > b) std::swap(a, b);
            out += Literal(a, true) + Role(reference::kRange) + Literal(b, true);
            break;
        }
        case 1:
            out += {Role(reference::kEscape), Pick(u"wdslu")};
            break;
        default:
            out += Literal(Pick(m_alphabet), true);
        }
    }
    if (Chance(10)) out += Role(reference::kRange);  // a '-' in front of ']' is a member
    return out + Role(reference::kSetClose);
}

// An atom, and whether it can match the empty text.
std::u16string PatternGenerator::Atom(int depth, bool &empty) {
    empty = false;
    int choice = Below(depth > 0 ? 14 : 11);
    switch (choice) {
    case 0:
        return {Role(reference::kAny)};
    case 1:
        empty = true;
        return {Role(reference::kBol)};
    case 2:
        empty = true;
        return {Role(reference::kEol)};
    case 3:
        return {Role(reference::kEscape), Pick(kClassLetters)};
    case 4:
        return Set();
    case 5:
        if (Chance(5)) {  // a literal run longer than one literal node holds
            std::u16string run;
            for (int i = 30 + Below(40); i > 0; --i) run += Literal(Pick(m_alphabet), false);
            return run;
        }
        return Literal(Pick(m_alphabet), false);
    default:
        if (choice < 11) return Literal(Pick(m_alphabet), false);
        return Role(reference::kGroupOpen) + Alternation(depth - 1, empty) +
               Role(reference::kGroupClose);
    }
}

std::u16string PatternGenerator::Quantifier() {
    std::u16string out;
    switch (Below(6)) {
    case 0: out = {Role(reference::kQuestion)}; break;
    case 1: out = {Role(reference::kStar)}; break;
    case 2: out = {Role(reference::kPlus)}; break;
    default: {
        int spread = Chance(10) ? 10 : 3;  // now and then a bound up to 9
        int low = Below(spread), high = std::min(low + Below(spread), 9);
        std::u16string bounds = std::u16string(1, char16_t(u'0' + low));
        switch (Below(3)) {
        case 0: if (low == 0) bounds = u"1"; break;
        case 1: bounds += u','; break;
        default: bounds += u',' + std::u16string(1, char16_t(u'0' + std::max(high, 1)));
        }
        out = Role(reference::kBraceOpen) + bounds + Role(reference::kBraceClose);
    }
    }
    // A '?' after '{1}' would be read as a quantifier of its own.
    bool once = out.size() == 3 && out[1] == u'1';
    if (!once && Chance(30)) out += Role(reference::kQuestion);
    return out;
}

std::u16string PatternGenerator::Sequence(int depth, bool &empty) {
    std::u16string out;
    empty = true;
    int items = Below(5);
    for (int i = 0; i < items; ++i) {
        bool atomEmpty;
        std::u16string atom = Atom(depth, atomEmpty);
        // Repeating an atom that can match nothing is an error; do it rarely.
        if (Chance(35) && (!atomEmpty || Chance(3))) {
            std::u16string quantifier = Quantifier();
            atom += quantifier;
            bool optional = quantifier[0] == Role(reference::kQuestion) ||
                            quantifier[0] == Role(reference::kStar) ||
                            (quantifier.size() > 1 && quantifier[1] == u'0');
            atomEmpty = atomEmpty || optional;
        }
        empty = empty && atomEmpty;
        out += atom;
    }
    return out;
}

std::u16string PatternGenerator::Alternation(int depth, bool &empty) {
    std::u16string out = Sequence(depth, empty);
    int more = Chance(30) ? 1 + Below(2) : 0;
    for (int i = 0; i < more; ++i) {
        bool branchEmpty;
        out += Role(reference::kBar) + Sequence(depth, branchEmpty);
        empty = empty || branchEmpty;
    }
    return out;
}

std::u16string PatternGenerator::Damage(std::u16string pattern) {
    size_t at = pattern.empty() ? 0 : size_t(Below(int(pattern.size()) + 1));
    if (Chance(50) && at < pattern.size()) return pattern.erase(at, 1);
    const std::u16string_view odd = u"x0,}1";
    char16_t c = Chance(70) ? Pick(m_syntax.specials) : Pick(odd);
    return pattern.insert(at, 1, c);
}

std::u16string PatternGenerator::Text() {
    std::u16string text;
    int length = Chance(10) ? Below(40) : Below(10);
    for (int i = 0; i < length; ++i) text += Chance(4) ? u'\n' : Pick(m_alphabet);
    return text;
}

// Appends a text that the node matches, choosing at random where the node
// offers a choice (anchors are ignored, so the text may fail them).
void PatternGenerator::Sample(const reference::Node &node, std::u16string &out) {
    using reference::Kind;
    switch (node.kind) {
    case Kind::Char:
        out += node.ch;
        break;
    case Kind::Set:
        if (!node.negated && !node.members.empty()) {
            out += node.members[size_t(Below(int(node.members.size())))];
        } else {
            for (int tries = 0; tries < 8; ++tries) {
                char16_t c = Pick(m_alphabet);
                if (node.members.find(c) == std::u16string::npos || tries == 7) {
                    out += c;
                    break;
                }
            }
        }
        break;
    case Kind::Any:
        out += Pick(m_alphabet);
        break;
    case Kind::Bol:
    case Kind::Eol:
        break;
    case Kind::Group:
        Sample(node.children[0], out);
        break;
    case Kind::Sequence:
        for (const reference::Node &child : node.children) Sample(child, out);
        break;
    case Kind::Alternation:
        Sample(node.children[size_t(Below(int(node.children.size())))], out);
        break;
    case Kind::Repeat: {
        unsigned most = std::min(node.max, node.min + 3);
        unsigned n = node.min + unsigned(Below(int(most - node.min) + 1));
        for (unsigned i = 0; i < n && out.size() < 200; ++i) Sample(node.children[0], out);
        break;
    }
    }
}

// A text that the pattern matches, or nearly: sampled from its tree, with a
// character changed, dropped or added now and then.
std::u16string PatternGenerator::Near(const std::u16string &pattern) {
    reference::Pattern parsed = reference::ParseReference(pattern, m_syntax);
    if (parsed.error != REE_OK) return Text();
    std::u16string text = Chance(30) ? Text() : u"";
    Sample(parsed.root, text);
    if (Chance(30)) text += Text();
    while (Chance(30)) {
        size_t at = size_t(Below(int(text.size()) + 1));
        if (Chance(50) && at < text.size())
            text.erase(at, 1);
        else
            text.insert(at, 1, Chance(10) ? u'\n' : Pick(m_alphabet));
    }
    text.erase(std::remove(text.begin(), text.end(), u'\0'), text.end());  // texts end at NUL
    return text;
}

Case PatternGenerator::Next() {
    ChooseSyntax();
    Case c;
    c.syntax = m_syntax;
    bool empty;
    do c.pattern = Alternation(m_options.depth, empty);
    while (c.pattern.empty());
    if (m_options.malformed && Chance(8)) c.pattern = Damage(c.pattern);
    for (int i = 0; i < 6; ++i) c.texts.push_back(i % 2 ? Near(c.pattern) : Text());
    if (Chance(5)) {  // a long text: many pieces, some of them lines of their own
        std::u16string text;
        for (int piece = 0; piece < 30; ++piece)
            text += (Chance(50) ? Near(c.pattern) : Text()) + (Chance(20) ? u"\n" : u"");
        // The reference recurses once or twice a character: keep its stack small.
        c.texts.push_back(text.substr(0, 600));
    }
    c.ignoreCase = Chance(25);
    if (m_options.oddFold && Chance(30)) c.fold = FoldKind::Odd;
    return c;
}

}  // namespace differential
