// Recursive-descent reader of the pattern syntax into reference trees.
// alternation := sequence ('|' sequence)*; sequence := item*; item := atom
// quantifier? lazy?; atom := literal | '^' | '$' | '.' | group | class | set.
#include "reference_parser.h"

#include <algorithm>
#include <climits>
#include <string>

#include "regexp_utf8.hpp"

namespace reference {
namespace {

// Turns a pattern into a tree of nodes, or into an error code and message. ParseReference makes
// one Parser and calls Run, which descends through alternations, sequences and repetitions to
// atoms; group atoms recurse back into alternations. All steps share one read position, pos_, and
// look at most one character ahead, except that ParseAtom may set the position back to read
// something again. Any step can throw ParseError, which Run catches, so callers of ParseReference
// see these errors only in the returned Pattern.
Node Make(Kind kind) {
    Node node;
    node.kind = kind;
    return node;
}

struct ParseError {
    REE_RETCODE code;
    std::string message;
};

// The character as UTF-8, a lone surrogate in the codec's lossless form.
std::string Utf8(char16_t c) {
    const regexp::Utf8Char utf8 = regexp::encode_utf8_char(&c, 1, 0);
    return std::string(utf8.bytes, utf8.length);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// What an escape sequence stands for: one character, or a class.
struct Escape {
    // Selects the field that counts: ch for Literal, set for the two class kinds, where Exclusive
    // means every character outside set.
    enum { Literal, Inclusive, Exclusive } kind = Literal;
    char16_t ch = 0;
    std::u16string set;
};

class Parser {
public:
    // The pattern is cut at its first character 0, so a 0 from Look or Read can only mean the end.
    // A character 0 to be matched has to come from an escape such as \x0000. Both text_ and
    // syntax_ refer to the caller's data, which must outlive the parser.
    Parser(std::u16string_view pattern, const Syntax &syntax)
        : text_(pattern.substr(0, pattern.find(u'\0'))), syntax_(syntax) {}

    Pattern Run() {
        Pattern result;
        try {
            if (text_.empty()) throw ParseError{REE_EMPTYPATTERN, "empty regular expression"};
            Node root = ParseAlternation();
            // Tested before the parenthesis, so a lone ) is reported as REE_ILLEGAL, while a) gets
            // REE_PAREN.
            if (root.kind == Kind::Sequence && root.children.empty())
                throw ParseError{REE_ILLEGAL, "illegal regular expression"};
            if (Look() == Special(kGroupClose))
                throw ParseError{REE_PAREN, "superfluous parenthesis in regular expression"};
            // The end anchor goes behind the whole root, so that a|b must end at the end of the
            // text in both alternatives and not just in the last.
            if (syntax_.exactMatch) {
                Node anchored;
                anchored.children.push_back(std::move(root));
                anchored.children.push_back(Make(Kind::Eol));
                root = std::move(anchored);
            }
            result.root = std::move(root);
            result.exactMatch = syntax_.exactMatch;
            result.groupCount = groups_;
        } catch (const ParseError &e) {
            result.error = e.code;
            result.message = e.message;
        }
        return result;
    }

private:
    std::u16string_view text_;
    const Syntax &syntax_;
    size_t pos_ = 0;
    int groups_ = 0;

    char16_t Look() const { return pos_ < text_.size() ? text_[pos_] : 0; }
    // Reads one character; the end of the pattern reads as 0 and stays put.
    char16_t Read() {
        char16_t c = Look();
        if (c != 0) ++pos_;
        return c;
    }
    char16_t Special(Role role) const { return syntax_.specials[role]; }
    bool IsSpecial(char16_t c) const {
        return c != 0 && syntax_.specials.find(c) != std::u16string::npos;
    }
    bool IsQuantifier(char16_t c) const {
        return c == Special(kStar) || c == Special(kPlus) || c == Special(kBraceOpen) ||
               c == Special(kQuestion);
    }

    Node ParseAlternation() {
        Node first = ParseSequence();
        // A single sequence is returned without an Alternation around it; Run relies on this to
        // recognize an empty pattern. Empty alternatives are kept, so a| matches a or nothing.
        if (Look() != Special(kBar)) return first;
        Node alternation = Make(Kind::Alternation);
        alternation.children.push_back(std::move(first));
        while (Look() == Special(kBar)) {
            Read();
            alternation.children.push_back(ParseSequence());
        }
        return alternation;
    }

    Node ParseSequence() {
        Node sequence = Make(Kind::Sequence);
        for (;;) {
            char16_t c = Look();
            // The stopping character is left unread: ParseAlternation takes the bar, SpecialAtom
            // the closing parenthesis of its group, and Run rejects one that is left over.
            if (c == 0 || c == Special(kBar) || c == Special(kGroupClose)) return sequence;
            sequence.children.push_back(ParseRepetition());
        }
    }

    Node ParseRepetition() {
        Node atom = ParseAtom();
        unsigned min = 1, max = 1;
        ReadQuantifier(min, max);
        // No quantifier and {1} both give the plain atom, so ^{1} is accepted although ^* is not.
        // No lazy mark is looked for here either: in a{1}? the question mark is read as the next
        // atom and fails with REE_UNEXPECTED.
        if (min == 1 && max == 1) return atom;
        Node repeat = Make(Kind::Repeat);
        repeat.min = min;
        repeat.max = max;
        if (Look() == Special(kQuestion)) {
            Read();
            repeat.lazy = true;
        }
        // The matcher ends only because every repeated body consumes a character, so a body that
        // can match nothing, as in (a?)*, is refused. The test has to come before atom is moved
        // from.
        if (MinLength(atom) == 0)
            throw ParseError{REE_EMPTYATOM, "?, *, + or {} follows an empty atom"};
        repeat.children.push_back(std::move(atom));
        return repeat;
    }

    void ReadQuantifier(unsigned &min, unsigned &max) {
        char16_t c = Look();
        if (c == Special(kQuestion)) {
            Read();
            min = 0, max = 1;
        } else if (c == Special(kStar)) {
            Read();
            min = 0, max = kUnbounded;
        } else if (c == Special(kPlus)) {
            Read();
            min = 1, max = kUnbounded;
        } else if (c == Special(kBraceOpen)) {
            Read();
            long low = ReadNumber(), high = low;
            if (Look() == u',') {
                Read();
                high = Look() == Special(kBraceClose) ? long(kUnbounded) : ReadNumber();
            }
            if (Read() != Special(kBraceClose)) throw ParseError{REE_NOBRACE, "Missing '}'"};
            // An upper bound of 0 is refused, so {0} and {0,0} are errors while {0,1} is fine.
            if (high == 0 || high < low || high > 65535 || low > 65535)
                throw ParseError{REE_BADLIMIT, "invalid upper limit"};
            min = unsigned(low), max = unsigned(high);
        }
    }

    long ReadNumber() {
        char16_t c = Read();
        if (!IsDigit(c)) throw ParseError{REE_BADDIGIT, "invalid digit"};
        long value = c - u'0';
        while (IsDigit(Look())) {
            long digit = Read() - u'0';
            // Sticks at INT_MAX instead of overflowing, which the limit check in ReadQuantifier
            // then rejects. With a 32-bit int, 2147483648 arrives at its last digit with value
            // 214748364, above (2147483647 - 8) / 10 = 214748363, and so becomes INT_MAX.
            value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
        }
        return value;
    }

    // Called just behind the escape character.
    Escape ReadEscape() {
        char16_t c = Read();
        if (c == 0) throw ParseError{REE_TRAILINGESCAPE, "escape at end of string"};
        Escape e;
        e.ch = c;
        // Comes before the class letters, so a letter that the syntax uses as a special character
        // is taken literally when escaped.
        if (IsSpecial(c)) return e;
        struct ClassRow {
            char16_t letter;
            const std::u16string *set;
        };
        const ClassRow classes[] = {{u'w', &syntax_.word},  {u'd', &syntax_.digit},
                                    {u's', &kWhitespace},   {u'l', &syntax_.lower},
                                    {u'u', &syntax_.upper}};
        for (const ClassRow &row : classes) {
            // The lower case letter names the class and its upper case form, 32 below, the
            // complement: \d and \D.
            if (c == row.letter || c == row.letter - (u'a' - u'A')) {
                e.kind = c == row.letter ? Escape::Inclusive : Escape::Exclusive;
                e.set = *row.set;
                return e;
            }
        }
        const std::u16string_view controls = u"tnrfbae";
        const char16_t codes[] = {9, 10, 13, 12, 8, 7, 27};
        if (size_t at = controls.find(c); at != std::u16string_view::npos) {
            e.ch = codes[at];
        } else if (c == u'x' || c == u'X') {
            unsigned value = 0;
            for (int i = 0; i < 4; ++i) {
                char16_t h = Look();
                if (!IsHexDigit(h)) throw ParseError{REE_BADHEX, "illegal hexadecimal spec."};
                Read();
                // Setting bit 0x20 turns A to F into lower case, so B and b both give 11.
                value = value * 16 + (IsDigit(h) ? h - u'0' : (h | 0x20) - u'a' + 10);
            }
            e.ch = char16_t(value);
        }
        return e;
    }

    static Node CharNode(char16_t c) {
        Node n = Make(Kind::Char);
        n.ch = c;
        return n;
    }

    // A literal run, read as the compiler reads it: characters are taken
    // until a special one, a class escape, character 0 (which stands alone),
    // the end, or 32 of them; a quantifier after the run belongs to its last
    // character alone, which is given back to be read again as an atom of
    // its own. The range, set closing and bounds closing characters are
    // ordinary here, even where they also hold another role. An empty run
    // leaves the atom to the special character (or class escape) that
    // stopped it.
    Node ParseAtom() {
        // Example: for ab* the first call takes a and b, sees the star, drops b and returns a with
        // the position in front of b. The next call takes b alone and leaves the star to
        // ReadQuantifier.
        Node run = Make(Kind::Sequence);
        size_t saved = pos_;  // in front of c
        char16_t c = Read();
        for (;;) {
            if (c == 0) break;
            char16_t taken;
            if (c == Special(kEscape)) {
                Escape e = ReadEscape();
                if (e.kind != Escape::Literal) {
                    // Goes back and reads the escape character again, so that SpecialAtom finds
                    // the position just behind it. If the run already has characters, the position
                    // is set back once more below and the class waits for the next call.
                    pos_ = saved;
                    c = Read();
                    break;
                }
                if (e.ch == 0) {  // character 0 is an atom of its own
                    if (run.children.empty()) {
                        run.children.push_back(CharNode(0));
                        saved = pos_;
                    }
                    break;
                }
                taken = e.ch;
            } else if (c == Special(kRange) || c == Special(kSetClose) || c == Special(kBraceClose) ||
                       !IsSpecial(c)) {
                taken = c;
            } else {
                break;
            }
            run.children.push_back(CharNode(taken));
            if (IsQuantifier(Look())) {
                if (run.children.size() > 1)
                    run.children.pop_back();
                else
                    saved = pos_;
                break;
            }
            saved = pos_;
            if (run.children.size() == 32) break;
            c = Read();
        }
        if (!run.children.empty()) {
            pos_ = saved;
            if (run.children.size() == 1) return run.children[0];
            return run;
        }
        return SpecialAtom(c);
    }

    // The atom of the special character c; the compile position is behind it.
    Node SpecialAtom(char16_t c) {
        if (c == Special(kBol)) return Make(Kind::Bol);
        if (c == Special(kEol)) return Make(Kind::Eol);
        if (c == Special(kAny)) return Make(Kind::Any);
        if (c == Special(kGroupOpen)) {
            Node group = Make(Kind::Group);
            // Numbered before the contents are parsed, so groups count from 0 in the order of
            // their opening parentheses: in (a(b)) the outer one is 0.
            group.group = groups_++;
            group.children.push_back(ParseAlternation());
            if (Read() != Special(kGroupClose)) throw ParseError{REE_PAREN, "Missing ')'"};
            return group;
        }
        if (c == Special(kEscape)) {
            Escape e = ReadEscape();
            Node set = Make(Kind::Set);
            set.negated = e.kind == Escape::Exclusive;
            for (char16_t m : e.set)
                if (m != 0) set.members += m;
            return set;
        }
        if (c == Special(kSetOpen)) return ParseSet();
        throw ParseError{REE_UNEXPECTED,
                         "Unexpected character: '" + Utf8(c) + "' found (missing escape?)"};
    }

    // Called just behind the set-opening character.
    Node ParseSet() {
        Node set = Make(Kind::Set);
        if (Look() == Special(kBol)) {
            Read();
            set.negated = true;
        }
        auto put = [&set](char16_t m) {
            if (m != 0) set.members += m;
        };
        for (;;) {
            // A member is read before the closing character is looked for, so a ] right after the
            // opening or the negation is an ordinary member: []a] holds ] and a.
            char16_t c = Read();
            bool literal = true;
            if (c == 0) throw ParseError{REE_NOSETEND, "no end of set (']') character"};
            if (c == Special(kEscape)) {
                Escape e = ReadEscape();
                if (e.kind == Escape::Exclusive)
                    throw ParseError{REE_SETEXCLUSIVE,
                                     "only inclusive predefined sets allowed within sets"};
                if (e.kind == Escape::Inclusive) {
                    literal = false;
                    for (char16_t m : e.set) put(m);
                } else {
                    c = e.ch;
                }
            }
            if (Look() == Special(kRange)) {
                Read();
                // A range character just before the end of the set stands for itself: [a-] holds a
                // and the minus.
                if (Look() == Special(kSetClose)) {
                    if (literal) put(c);
                    put(Special(kRange));
                } else {
                    if (!literal) throw ParseError{REE_RANGEWITHSET, "range with a predefined set"};
                    char16_t e = Read();
                    // Here c is 0 only through an escape, and e is 0 at the end of the pattern.
                    // Without this test the pair would pass as the range 0 to 0. An unfinished [a-
                    // fails below instead, as start over end.
                    if (e == 0 && c == 0)
                        throw ParseError{REE_NOSETEND, "no end of set (']') character"};
                    if (e == Special(kEscape)) {
                        Escape end = ReadEscape();
                        if (end.kind != Escape::Literal)
                            throw ParseError{REE_RANGEWITHSET, "range with a predefined set"};
                        e = end.ch;
                    }
                    // Both ends must share their high byte, so even the neighbours 0x00FF and
                    // 0x0100 cannot form a range.
                    if ((c >> 8) != (e >> 8)) throw ParseError{REE_BADRANGE, "range crosses page"};
                    if (c > e) throw ParseError{REE_BADRANGE, "start is over end"};
                    // The counter is wider than char16_t, which would wrap at an end of 0xFFFF and
                    // never stop.
                    for (unsigned m = c; m <= e; ++m) put(char16_t(m));
                }
            } else if (literal) {
                put(c);
            }
            if (Look() == Special(kSetClose)) {
                Read();
                return set;
            }
        }
    }
};

}  // namespace

// Gives the fewest characters a node can consume. Anchors and an empty sequence give 0, and an
// alternation its shortest branch, so a|bc gives 1 and a| gives 0.
unsigned MinLength(const Node &node) {
    switch (node.kind) {
    case Kind::Char:
    case Kind::Set:
    case Kind::Any:
        return 1;
    case Kind::Bol:
    case Kind::Eol:
        return 0;
    case Kind::Group:
        return MinLength(node.children[0]);
    case Kind::Repeat:
        return node.min * MinLength(node.children[0]);
    case Kind::Sequence: {
        unsigned sum = 0;
        for (const Node &child : node.children) sum += MinLength(child);
        return sum;
    }
    case Kind::Alternation: {
        unsigned least = UINT_MAX;
        for (const Node &child : node.children) least = std::min(least, MinLength(child));
        return least;
    }
    }
    return 0;
}

Pattern ParseReference(std::u16string_view pattern, const Syntax &syntax) {
    return Parser(pattern, syntax).Run();
}

}  // namespace reference
