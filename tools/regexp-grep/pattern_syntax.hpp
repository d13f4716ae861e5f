// PatternSyntax: what the tool reads in a pattern of the library's syntax,
// with the special characters as configured (--special-chars): the escaped
// form of a plain string (-F), the empty pattern as one the library takes,
// the alternation of several patterns, whether a pattern holds an anchor or
// begins with literal characters (for the block search), holds an
// upper-case letter (-S), the pattern with '.' matching a line feed too
// (-z), and the warnings for grep's constructs that mean something else
// here. It splits a pattern into tokens as the library's compiler does:
// escapes (a special character, a class letter, a control letter, \xHHHH or
// any other character), bracket sets (whose first member may be ']') and
// special characters; it does not check the pattern, which the library
// does. Tested by tests/tool.
#ifndef REGEXP_GREP_PATTERN_SYNTAX_HPP
#define REGEXP_GREP_PATTERN_SYNTAX_HPP

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grep {

class PatternSyntax {
public:
    // The roles of the special characters, in the order of --special-chars.
    enum Role { kBol, kEol, kEscape, kAny, kSetOpen, kRange, kSetClose, kStar, kPlus, kOptional,
                kOpen, kClose, kBoundOpen, kBoundClose, kAlternation, kRoles };

    explicit PatternSyntax(std::u16string special) : m_special(std::move(special)) {}

    char16_t Char(Role role) const { return m_special[role]; }

    std::u16string Escaped(std::u16string_view text) const;
    // A pattern that matches the empty string at every place, for the empty pattern.
    std::u16string Empty() const;
    std::u16string Alternation(const std::vector<std::u16string> &texts) const;

    // Whether '^' (kBol) or '$' (kEol) stands in text as an anchor.
    bool HasAnchor(std::u16string_view text, Role anchor) const;
    // At least three literal characters before anything else, and no alternative.
    bool BeginsWithLiteral(std::u16string_view text) const;
    // The characters of a pattern made of literal characters alone, escaped
    // or not; none when it holds anything else.
    std::optional<std::u16string> LiteralText(std::u16string_view text) const;
    // A literal character (alone, in a set or as an escape) that case folding changes.
    bool HasUpperCase(std::u16string_view text) const;
    // The pattern with each '.' as a set of every character but NUL, which
    // matches a line feed too; the same pattern when 'x' is special.
    std::u16string DotMatchesLineFeed(std::u16string_view text) const;
    // A warning (UTF-8, without the program's name) for each kind of grep
    // construct that is something else here: \b, \B, \<, \> and POSIX classes.
    std::vector<std::string> GrepHabits(std::u16string_view text) const;

private:
    struct Token {
        enum Kind { Literal, Class, Special, SetOpen, SetClose } kind;
        std::size_t begin, end;  // its units in the pattern
        char16_t value;          // Literal: the character; Class: its letter; Special: its role
        bool inSet;
    };

    int RoleOf(char16_t c) const;
    // Hands each token of text to visit, in order.
    template <class Visit>
    void Tokens(std::u16string_view text, Visit &&visit) const;
    Token Escape(std::u16string_view text, std::size_t at, bool inSet) const;

    std::u16string m_special;
};

}  // namespace grep

#endif
