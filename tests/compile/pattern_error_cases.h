// Every pattern error with its code and exact message: plain data, shared by
// the compiler tests (pattern_errors_test.cpp) and the loading host that runs
// the library as a Windows DLL (tests/windows/dll_host.cpp).
#ifndef REGEXP_TESTS_COMPILE_PATTERN_ERROR_CASES_H
#define REGEXP_TESTS_COMPILE_PATTERN_ERROR_CASES_H

#include <string>
#include <vector>

#include "regexp.h"

namespace pattern_error_cases {

// Lists patterns that must be refused, each with its return code and exact message, and leaves the
// compiling and checking to the programs that include it. Texts used by several rows are named
// constants, and the message that quotes a character is put together by a small function. The rows
// are grouped by construct, and the last group has patterns with more than one error, where the
// leftmost one counts.
struct BadPattern {
    std::u16string pattern;
    // Not enough to identify an error alone: REE_PAREN stands for both a missing and a superfluous
    // parenthesis, and REE_BADRANGE for two kinds of bad range.
    REE_RETCODE code;
    // Compared as a whole, so a reworded message in the compiler has to be changed here too.
    std::string message;
};

// Declared inline, like the constants below, so that several source files can include the header
// and share one definition.
inline const char kEmptyAtom[] = "?, *, + or {} follows an empty atom";
// Also the message for "[]" and "[^]": a closing bracket in first place is a member, so the set is
// still open when the pattern ends.
inline const char kNoSetEnd[] = "no end of set (']') character";
// For a class at either end of a range, such as "[\\d-z]" or "[a-\\d]". The second form gives this
// message for an exclusive class too, as "[a-\\D]" shows.
inline const char kRangeWithSet[] = "range with a predefined set";
// An exclusive class is refused as soon as it is read as a member, so "[\\D-z]" ends here and not
// with the range message.
inline const char kSetExclusive[] = "only inclusive predefined sets allowed within sets";
// For a closing parenthesis left over after something was read, as in "a)". At the very start, as
// in ")a", the code is REE_ILLEGAL instead.
inline const char kSuperfluous[] = "superfluous parenthesis in regular expression";

// Puts the character between the quotes: Unexpected("*") ends in "character: '*' found (missing
// escape?)".
inline std::string Unexpected(const char *shown) {
    return std::string("Unexpected character: '") + shown + "' found (missing escape?)";
}

inline const std::vector<BadPattern> &PatternErrors() {
    // Some rows depend on the order of checks. In "[a-" the end of the pattern, character 0, is
    // taken as the end of the range, so the start is over the end. "[\\x0100-" fails earlier
    // because its ends lie on different pages, that is, differ in the upper byte. "[\\x0000-" is a
    // valid range from 0 to 0 and only then lacks its closing bracket. "[\\xFFFF-\\x0000]" is both
    // reversed and across pages, and the page message wins. For bounds, 65535 is the last accepted
    // value and 65536 the first refused one.
    static const std::vector<BadPattern> table = {
        {u"", REE_EMPTYPATTERN, "empty regular expression"},
        // Escapes.
        {u"\\", REE_TRAILINGESCAPE, "escape at end of string"},
        {u"ab\\", REE_TRAILINGESCAPE, "escape at end of string"},
        {u"[a\\", REE_TRAILINGESCAPE, "escape at end of string"},
        {u"\\x", REE_BADHEX, "illegal hexadecimal spec."},
        {u"\\x41", REE_BADHEX, "illegal hexadecimal spec."},
        {u"\\x4G00", REE_BADHEX, "illegal hexadecimal spec."},
        {u"[\\x12]", REE_BADHEX, "illegal hexadecimal spec."},
        // Bounds.
        {u"a{", REE_BADDIGIT, "invalid digit"},
        {u"a{,3}", REE_BADDIGIT, "invalid digit"},
        {u"a{}", REE_BADDIGIT, "invalid digit"},
        {u"a{ 3}", REE_BADDIGIT, "invalid digit"},
        {u"a{3,x}", REE_BADDIGIT, "invalid digit"},
        {u"a{3", REE_NOBRACE, "Missing '}'"},
        {u"a{3,4", REE_NOBRACE, "Missing '}'"},
        {u"a{3x}", REE_NOBRACE, "Missing '}'"},
        {u"a{3,4,5}", REE_NOBRACE, "Missing '}'"},
        {u"a{0}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{0,0}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{3,2}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{65536}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{0,65536}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{70000,}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{99999999999999999999}", REE_BADLIMIT, "invalid upper limit"},
        {u"a{1,99999999999999999999}", REE_BADLIMIT, "invalid upper limit"},
        // Quantifiers on atoms that can match the empty text.
        {u"^*", REE_EMPTYATOM, kEmptyAtom},
        {u"$+", REE_EMPTYATOM, kEmptyAtom},
        {u"()?", REE_EMPTYATOM, kEmptyAtom},
        {u"(a*)+", REE_EMPTYATOM, kEmptyAtom},
        {u"(a|)*", REE_EMPTYATOM, kEmptyAtom},
        {u"(|a){2}", REE_EMPTYATOM, kEmptyAtom},
        {u"^{2,}", REE_EMPTYATOM, kEmptyAtom},
        {u"(()|a)+?", REE_EMPTYATOM, kEmptyAtom},
        {u"x(^$)??", REE_EMPTYATOM, kEmptyAtom},
        // Quantifier characters where an atom must begin.
        {u"*a", REE_UNEXPECTED, Unexpected("*")},
        {u"+", REE_UNEXPECTED, Unexpected("+")},
        {u"?", REE_UNEXPECTED, Unexpected("?")},
        {u"{", REE_UNEXPECTED, Unexpected("{")},
        {u"{1}", REE_UNEXPECTED, Unexpected("{")},
        {u"a**", REE_UNEXPECTED, Unexpected("*")},
        {u"a+*", REE_UNEXPECTED, Unexpected("*")},
        {u"(*)", REE_UNEXPECTED, Unexpected("*")},
        {u"a|*", REE_UNEXPECTED, Unexpected("*")},
        {u"a{1}?", REE_UNEXPECTED, Unexpected("?")},
        {u"a{1,1}*", REE_UNEXPECTED, Unexpected("*")},
        {u"a*??", REE_UNEXPECTED, Unexpected("?")},
        {u"a{2}{3}", REE_UNEXPECTED, Unexpected("{")},
        // Bracket sets.
        {u"[", REE_NOSETEND, kNoSetEnd},
        {u"[a", REE_NOSETEND, kNoSetEnd},
        {u"[]", REE_NOSETEND, kNoSetEnd},
        {u"[^]", REE_NOSETEND, kNoSetEnd},
        {u"[a-z", REE_NOSETEND, kNoSetEnd},
        {u"[\\d", REE_NOSETEND, kNoSetEnd},
        {u"[\\x0000-", REE_NOSETEND, kNoSetEnd},
        {u"[a-", REE_BADRANGE, "start is over end"},
        {u"[\\x0100-", REE_BADRANGE, "range crosses page"},
        {u"[z-a]", REE_BADRANGE, "start is over end"},
        {u"[z-a", REE_BADRANGE, "start is over end"},
        {u"[\\x00FF-\\x0100]", REE_BADRANGE, "range crosses page"},
        {u"[\\xFFFF-\\x0000]", REE_BADRANGE, "range crosses page"},
        {u"[\\W]", REE_SETEXCLUSIVE, kSetExclusive},
        {u"[a\\S]", REE_SETEXCLUSIVE, kSetExclusive},
        {u"[\\D-z]", REE_SETEXCLUSIVE, kSetExclusive},
        {u"[\\d-z]", REE_RANGEWITHSET, kRangeWithSet},
        {u"[a-\\d]", REE_RANGEWITHSET, kRangeWithSet},
        {u"[a-\\D]", REE_RANGEWITHSET, kRangeWithSet},
        // Parentheses.
        {u")", REE_ILLEGAL, "illegal regular expression"},
        {u")a", REE_ILLEGAL, "illegal regular expression"},
        {u")(", REE_ILLEGAL, "illegal regular expression"},
        {u"a)", REE_PAREN, kSuperfluous},
        {u"(a))", REE_PAREN, kSuperfluous},
        {u"a|)", REE_PAREN, kSuperfluous},
        {u"(", REE_PAREN, "Missing ')'"},
        {u"(a", REE_PAREN, "Missing ')'"},
        {u"((a)", REE_PAREN, "Missing ')'"},
        {u"(a|b", REE_PAREN, "Missing ')'"},
        // The first error met from the left decides.
        {u"a{0}(", REE_BADLIMIT, "invalid upper limit"},
        {u"(*", REE_UNEXPECTED, Unexpected("*")},
        {u"[z-a\\", REE_BADRANGE, "start is over end"},
        {u"(a)\\", REE_TRAILINGESCAPE, "escape at end of string"},
        {u"a{2,1}*", REE_BADLIMIT, "invalid upper limit"},
    };
    // Built on the first call and shared afterwards, so callers can keep the reference while they
    // loop over the rows.
    return table;
}

}  // namespace pattern_error_cases

#endif
