// PatternSyntax: one tokenizer, and each question answered by a pass over
// the tokens. Outside a set, '-', ']' and '}' are literal characters, as the
// library reads them; inside a set everything but its closing ']' (never the
// first member) is a member.
#include "pattern_syntax.hpp"

#include "regexp.hpp"

namespace grep {

namespace {

bool IsClassLetter(char16_t c) { return std::u16string_view(u"wWdDsSlLuU").find(c) != std::u16string_view::npos; }

// The control character of an escape letter (\t, \n, ...), or 0 for any other letter.
char16_t ControlCharacter(char16_t letter) {
    // The two tables run in parallel: 'n' at index 1 gives 10, a line feed. No entry may be 0,
    // since that result means the letter has no control character.
    static const std::u16string_view letters = u"tnrfbae";
    static const char16_t controls[] = {9, 10, 13, 12, 8, 7, 27};
    std::size_t at = letters.find(letter);
    return at == std::u16string_view::npos ? 0 : controls[at];
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

const char *const kPosixClasses[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                     "lower", "print", "punct", "space", "upper", "xdigit"};

// The POSIX class written at text[at] ("[:alpha:]"), or an empty view.
std::u16string_view PosixClassAt(std::u16string_view text, std::size_t at) {
    // The caller passes a place inside text, as substr throws past the end. Near the end substr
    // returns a shorter piece, which simply compares unequal.
    for (const char *name : kPosixClasses) {
        std::u16string written = u"[:" + regexp::to_utf16(name) + u":]";
        if (text.substr(at, written.size()) == written) return text.substr(at, written.size());
    }
    return {};
}

}  // namespace

// A character's position in m_special is its Role, so the string must keep the order of the enum.
// The result is -1 for an ordinary character.
int PatternSyntax::RoleOf(char16_t c) const {
    std::size_t role = m_special.find(c);
    return role == std::u16string::npos ? -1 : static_cast<int>(role);
}

// The order of the tests matters: a configured special character is looked up first, so if 'w'
// were special, its escape would be a literal 'w' and not a class.
PatternSyntax::Token PatternSyntax::Escape(std::u16string_view text, std::size_t at, bool inSet) const {
    if (at + 1 >= text.size()) return {Token::Literal, at, text.size(), Char(kEscape), inSet};  // refused anyway
    const char16_t c = text[at + 1];
    if (RoleOf(c) >= 0) return {Token::Literal, at, at + 2, c, inSet};
    if (IsClassLetter(c)) return {Token::Class, at, at + 2, c, inSet};
    if (char16_t control = ControlCharacter(c)) return {Token::Literal, at, at + 2, control, inSet};
    if (c != u'x' && c != u'X') return {Token::Literal, at, at + 2, c, inSet};
    std::size_t end = at + 2;
    unsigned value = 0;
    // Takes at most four digits: "\x41" gives 4 * 16 + 1 = 65, 'A', while in "\x00412" the final
    // '2' is left for the next token. With no digit the value stays 0 and the token ends after the
    // letter.
    for (; end < at + 6 && end < text.size() && HexDigit(text[end]) >= 0; ++end) value = value * 16 + HexDigit(text[end]);
    return {Token::Literal, at, end, static_cast<char16_t>(value), inSet};
}

// The tokens cover text from end to end without gaps or overlaps, so a caller can rebuild the
// pattern from their begin and end. Each one takes at least one unit, which keeps the loop moving.
template <class Visit>
void PatternSyntax::Tokens(std::u16string_view text, Visit &&visit) const {
    for (std::size_t at = 0; at < text.size();) {
        const int role = RoleOf(text[at]);
        if (role == kEscape) {
            Token token = Escape(text, at, false);
            at = token.end;
            visit(token);
        } else if (role == kSetOpen) {
            // The comparison adds 1 when '^' follows the bracket, so "[^" becomes one SetOpen
            // token and its '^' is never taken for an anchor or a member.
            std::size_t body = at + 1 + (at + 1 < text.size() && RoleOf(text[at + 1]) == kBol);
            visit(Token{Token::SetOpen, at, body, 0, false});
            at = body;
            // The flag lets a ']' in first place be a member: "[]a]" gives SetOpen, the literals
            // ']' and 'a', then SetClose. A set left open ends with the text and gets no SetClose.
            for (bool first = true; at < text.size(); first = false) {
                const int memberRole = RoleOf(text[at]);
                if (!first && memberRole == kSetClose) {
                    visit(Token{Token::SetClose, at, at + 1, 0, true});
                    ++at;
                    break;
                }
                // A range is not told apart here: the '-' of "[a-z]" comes out as a literal member
                // like 'a' and 'z'.
                Token member = memberRole == kEscape ? Escape(text, at, true)
                                                     : Token{Token::Literal, at, at + 1, text[at], true};
                at = member.end;
                visit(member);
            }
        } else if (role < 0 || role == kRange || role == kSetClose || role == kBoundClose) {
            visit(Token{Token::Literal, at, at + 1, text[at], false});
            ++at;
        } else {
            // The value carries the role and not the character, so callers compare it with kStar
            // or kAny whatever characters are configured.
            visit(Token{Token::Special, at, at + 1, static_cast<char16_t>(role), false});
            ++at;
        }
    }
}

// Reads back as the same text because Escape tests for special characters before letters; the
// escape character itself is doubled.
std::u16string PatternSyntax::Escaped(std::u16string_view text) const {
    std::u16string escaped;
    for (char16_t c : text) {
        if (RoleOf(c) >= 0) escaped.push_back(Char(kEscape));
        escaped.push_back(c);
    }
    return escaped;
}

std::u16string PatternSyntax::Empty() const { return {Char(kOpen), Char(kClose)}; }

std::u16string PatternSyntax::Alternation(const std::vector<std::u16string> &texts) const {
    std::u16string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined.push_back(Char(kAlternation));
        joined.append(texts[i]);
    }
    return joined;
}

bool PatternSyntax::HasAnchor(std::u16string_view text, Role anchor) const {
    bool found = false;
    Tokens(text, [&](const Token &token) { found |= token.kind == Token::Special && token.value == anchor; });
    return found;
}

// Counts the literals that must be there: "abcd*" keeps 3 and passes, but "abc*d" drops to 2 at
// the star and fails, since the 'c' may be absent and counting has stopped by the 'd'.
bool PatternSyntax::BeginsWithLiteral(std::u16string_view text) const {
    constexpr std::size_t kLeastLiteral = 3;
    std::size_t literal = 0;
    bool leading = true, alternation = false;
    Tokens(text, [&](const Token &token) {
        // Tested before the early return, because an alternative anywhere, as in "abcd|x", means a
        // match need not begin with these literals.
        alternation |= token.kind == Token::Special && token.value == kAlternation;
        if (!leading) return;
        if (token.kind == Token::Literal) {
            ++literal;
            return;
        }
        leading = false;
        bool quantifier = token.kind == Token::Special && (token.value == kStar || token.value == kPlus ||
                                                           token.value == kOptional || token.value == kBoundOpen);
        // The guard keeps the unsigned count from wrapping when a pattern begins with a
        // quantifier.
        if (quantifier && literal > 0) --literal;  // it takes the last literal character
    });
    return !alternation && literal >= kLeastLiteral;
}

// Gives the characters that the pattern stands for: "a\.b" becomes "a.b". An empty pattern gives
// an empty string, not nullopt.
std::optional<std::u16string> PatternSyntax::LiteralText(std::u16string_view text) const {
    std::u16string literal;
    bool plain = true;
    Tokens(text, [&](const Token &token) {
        plain &= token.kind == Token::Literal && !token.inSet;
        literal.push_back(token.value);
    });
    if (!plain) return std::nullopt;
    return literal;
}

bool PatternSyntax::HasUpperCase(std::u16string_view text) const {
    bool upper = false;
    // Looks at the decoded value, so "\x41" counts as 'A', while the capital of a class such as \W
    // does not count.
    Tokens(text, [&](const Token &token) {
        upper |= token.kind == Token::Literal && regexp::fold_case(token.value) != token.value;
    });
    return upper;
}

std::u16string PatternSyntax::DotMatchesLineFeed(std::u16string_view text) const {
    // The set below spells NUL as \x0000; with 'x' special, Escape would read that as a literal
    // 'x' followed by zeros.
    if (RoleOf(u'x') >= 0) return std::u16string(text);
    const std::u16string anything = {Char(kSetOpen), Char(kBol), Char(kEscape), u'x', u'0', u'0', u'0', u'0',
                                     Char(kSetClose)};
    std::u16string out;
    // With the default characters "a.b" becomes "a[^\x0000]b". A '.' that is escaped or in a set
    // is a Literal token and is copied as written.
    Tokens(text, [&](const Token &token) {
        if (token.kind == Token::Special && token.value == kAny) out.append(anything);
        else out.append(text.substr(token.begin, token.end - token.begin));
    });
    return out;
}

// Each habit warns once, quoting its first occurrence, and the warnings follow the order of the
// pattern.
std::vector<std::string> PatternSyntax::GrepHabits(std::u16string_view text) const {
    struct Habit {
        char16_t letter;  // after the escape, outside a set; 0: a POSIX class in a set
        const char *meaning;
    };
    static const Habit habits[] = {
        {u'b', "is a backspace here, not a word boundary (-w matches whole words)"},
        {u'B', "matches 'B' here, not a place inside a word"},
        {u'<', "matches '<' here, not the start of a word (-w matches whole words)"},
        {u'>', "matches '>' here, not the end of a word (-w matches whole words)"},
        {0, "in a bracket set stands for its characters here, not a POSIX class (the classes are \\w \\d \\s \\l "
            "\\u)"},
    };
    bool seen[sizeof habits / sizeof habits[0]] = {};
    std::vector<std::string> warnings;
    auto warn = [&](std::size_t habit, std::u16string_view written) {
        if (seen[habit]) return;
        seen[habit] = true;
        warnings.push_back("'" + regexp::to_utf8(written) + "' " + habits[habit].meaning);
    };
    Tokens(text, [&](const Token &token) {
        std::u16string_view written = text.substr(token.begin, token.end - token.begin);
        // The length test accepts only a bare '[': "\[" and "\x5B" have the same value but are
        // longer, and begin no POSIX class.
        if (token.inSet && token.kind == Token::Literal && token.value == u'[' && token.end == token.begin + 1) {
            std::u16string_view posix = PosixClassAt(text, token.begin);
            // 4 is the index of the POSIX entry in habits. It has to stay last, because the loop
            // over letters below stops one short of the end.
            if (!posix.empty()) warn(4, posix);
        } else if (!token.inSet && written.size() == 2 && RoleOf(written[0]) == kEscape) {
            // Compares the letter as written, since the token's value is already decoded: \b
            // arrives as 8, not 'b'.
            for (std::size_t habit = 0; habit + 1 < sizeof habits / sizeof habits[0]; ++habit)
                if (written[1] == habits[habit].letter) warn(habit, written);
        }
    });
    return warnings;
}

}  // namespace grep
