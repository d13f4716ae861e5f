// The syntax's tables: the special characters and the class strings with
// their defaults, the predefined-set table, the whitespace class and the
// test for special characters; see syntax.h.
#include "compile/syntax.h"

#include "util/wstr.h"

// Plays indexes this by SpecialRole, so the order must match that enum. The extra element holds
// the terminator that the search in IsSpecial relies on.
char16_t specialchars[SC_COUNT + 1] = u"^$\\.[-]*+?(){}|";

namespace {

const char16_t defaultWord[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
const char16_t defaultDigit[] = u"0123456789";
const char16_t defaultLower[] = u"abcdefghijklmnopqrstuvwxyz";
const char16_t defaultUpper[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

ClassString wordchars = {defaultWord, defaultWord};
ClassString digitchars = {defaultDigit, defaultDigit};
ClassString lowerchars = {defaultLower, defaultLower};
ClassString upperchars = {defaultUpper, defaultUpper};

const char16_t RE_WHITESPACE[] = u" \t\r\n\v";

namespace {

// The table stores addresses of pointers, and RE_WHITESPACE is an array, so it needs this variable
// to point at.
const char16_t *const whitespace = RE_WHITESPACE;

}  // namespace

// Rows refer to the current pointer, not to its string, so a lookup follows whatever it points to
// at that moment. The two cases of a letter share a string and differ in kind.
const PredefSet predefsets[] = {
    {u'w', NODE_INCL, &wordchars.current},  {u'W', NODE_EXCL, &wordchars.current},
    {u'd', NODE_INCL, &digitchars.current}, {u'D', NODE_EXCL, &digitchars.current},
    {u's', NODE_INCL, &whitespace}, {u'S', NODE_EXCL, &whitespace},
    {u'l', NODE_INCL, &lowerchars.current}, {u'L', NODE_EXCL, &lowerchars.current},
    {u'u', NODE_INCL, &upperchars.current}, {u'U', NODE_EXCL, &upperchars.current},
    {0, NODE_LIT, nullptr},
};

const PredefSet *FindPredefinedSet(char16_t letter) {
    for (const PredefSet *row = predefsets; row->letter; ++row)
        if (static_cast<char16_t>(row->letter) == letter)
            return row;
    return nullptr;
}

bool IsSpecial(char16_t c) {
    // 0 is the string's terminator, not one of its characters.
    return c != 0 && WStrChr(specialchars, c) != nullptr;
}
