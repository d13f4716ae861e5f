// The predefined-set table, the whitespace class and the test for special
// characters; see syntax.h.
#include "compile/syntax.h"

#include "util/wstr.h"

const char16_t RE_WHITESPACE[] = u" \t\r\n\v";

namespace {

const char16_t *const whitespace = RE_WHITESPACE;

}  // namespace

const PredefSet predefsets[] = {
    {u'w', NODE_INCL, &wordchars},  {u'W', NODE_EXCL, &wordchars},
    {u'd', NODE_INCL, &digitchars}, {u'D', NODE_EXCL, &digitchars},
    {u's', NODE_INCL, &whitespace}, {u'S', NODE_EXCL, &whitespace},
    {u'l', NODE_INCL, &lowerchars}, {u'L', NODE_EXCL, &lowerchars},
    {u'u', NODE_INCL, &upperchars}, {u'U', NODE_EXCL, &upperchars},
    {0, NODE_LIT, nullptr},
};

const PredefSet *FindPredefinedSet(char16_t letter) {
    for (const PredefSet *row = predefsets; row->letter; ++row)
        if (static_cast<char16_t>(row->letter) == letter)
            return row;
    return nullptr;
}

bool IsSpecial(char16_t c) {
    return c != 0 && WStrChr(specialchars, c) != nullptr;
}
