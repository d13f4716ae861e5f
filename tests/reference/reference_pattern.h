// The reference matcher's view of a pattern: the syntax settings it is read
// with and the tree it is read into. Test-only; the library never sees it.
// A tree is built by ParseReference (reference_parser.h) and run by
// MatchReference (reference_matcher.h).
#ifndef REGEXP_TESTS_REFERENCE_PATTERN_H
#define REGEXP_TESTS_REFERENCE_PATTERN_H

#include <string>
#include <vector>

#include "regexp.h"

namespace reference {

// The fifteen special characters by role, as RE_SetSpecialChars takes them.
inline const std::u16string kDefaultSpecials = u"^$\\.[-]*+?(){}|";
inline const std::u16string kWhitespace = u" \t\r\n\v";

// Positions of the roles in the special-character list.
enum Role {
    kBol, kEol, kEscape, kAny, kSetOpen, kRange, kSetClose, kStar, kPlus,
    kQuestion, kGroupOpen, kGroupClose, kBraceOpen, kBraceClose, kBar
};

// Everything a compilation reads besides the pattern.
struct Syntax {
    std::u16string specials = kDefaultSpecials;
    std::u16string word = RE_DEFAULT_WORDCHARS;
    std::u16string digit = RE_DEFAULT_DIGITCHARS;
    std::u16string lower = RE_DEFAULT_LOWERCHARS;
    std::u16string upper = RE_DEFAULT_UPPERCHARS;
    bool exactMatch = false;
};

// A repetition maximum of this value has no upper limit.
constexpr unsigned kUnbounded = 32767;

enum class Kind { Char, Set, Any, Bol, Eol, Group, Sequence, Alternation, Repeat };

// One node of the tree. Children: one for Group and Repeat, any number for
// Sequence (in order) and Alternation (in priority order).
struct Node {
    Kind kind = Kind::Sequence;
    char16_t ch = 0;           // Char; 0 (from '\x0000') never matches
    std::u16string members;    // Set: member characters, never 0
    bool negated = false;      // Set: matches the characters not listed
    int group = -1;            // Group: number from 0 in opening order
    unsigned min = 1, max = 1; // Repeat: bounds, max kUnbounded for none
    bool lazy = false;         // Repeat: fewest passes first
    std::vector<Node> children;
};

// A compiled pattern, or the error that the compilation raised.
struct Pattern {
    REE_RETCODE error = REE_OK;
    std::string message;  // the log message of the error
    Node root;            // with Exact Match, followed by an end anchor
    int groupCount = 0;
    bool exactMatch = false;  // tried at the first character only
};

}  // namespace reference

#endif
