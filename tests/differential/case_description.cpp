// Readable descriptions of differential cases; see case_description.h.
#include "case_description.h"

#include <cstdio>

namespace differential {

// Works on one UTF-16 code unit at a time, so a surrogate pair comes out as two escapes. Doubling
// backslashes keeps a literal \x{e9} in the input, shown as \\x{e9}, distinct from the escape for
// U+00E9.
std::string Escaped(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'"') {
            out += "\\\"";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            // The longest escape, \x{ffff}, takes 8 characters plus the terminator, so it fits.
            char buffer[12];
            std::snprintf(buffer, sizeof buffer, "\\x{%x}", unsigned(c));
            out += buffer;
        }
    }
    return out;
}

std::string DescribeCase(const Case &c, std::u16string_view text) {
    std::string out = "pattern u\"" + Escaped(c.pattern) + "\" text u\"" + Escaped(text) + "\"";
    // Baseline for the comparisons below, so that a description names only the settings that
    // differ from it.
    const reference::Syntax defaults;
    if (c.syntax.specials != defaults.specials) out += " specials u\"" + Escaped(c.syntax.specials) + "\"";
    // One changed class prints all four.
    if (c.syntax.word != defaults.word || c.syntax.digit != defaults.digit ||
        c.syntax.lower != defaults.lower || c.syntax.upper != defaults.upper)
        out += " classes w=\"" + Escaped(c.syntax.word) + "\" d=\"" + Escaped(c.syntax.digit) +
               "\" l=\"" + Escaped(c.syntax.lower) + "\" u=\"" + Escaped(c.syntax.upper) + "\"";
    if (c.syntax.exactMatch) out += " ExactMatch";
    // An odd fold goes unmentioned when case is not ignored.
    if (c.ignoreCase) out += c.fold == FoldKind::Odd ? " IgnoreCase(odd fold)" : " IgnoreCase";
    return out;
}

}  // namespace differential
