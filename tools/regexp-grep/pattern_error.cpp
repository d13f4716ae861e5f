// PatternErrorReport: the caret line holds one blank (or tab) per character
// of the pattern before the fault, a surrogate pair counting once.
#include "pattern_error.hpp"

#include <algorithm>

namespace grep {

namespace {

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// The unit at fault, from the place where the library stopped reading.
std::size_t FaultAt(std::u16string_view pattern, const regexp::Error &error, const PatternSyntax &syntax) {
    std::size_t at = std::min(error.offset(), pattern.size());
    if (at == 0) return at;
    if (error.code() == REE_UNEXPECTED) return at - 1;
    if (error.code() != REE_BADHEX) return at;
    // The end of the pattern is at fault when the escape's letter or a good digit was read last.
    char16_t last = pattern[at - 1];
    bool letterLast = (last == u'x' || last == u'X') && at >= 2 && pattern[at - 2] == syntax.Char(PatternSyntax::kEscape);
    return at == pattern.size() && (IsHexDigit(last) || letterLast) ? at : at - 1;
}

}  // namespace

std::string PatternErrorReport(std::u16string_view pattern, const regexp::Error &error, const PatternSyntax &syntax) {
    std::string message = error.what();
    const bool openRange = error.code() == REE_BADRANGE && error.offset() == pattern.size() && !pattern.empty() &&
                           pattern.back() == syntax.Char(PatternSyntax::kRange);
    if (openRange) message = "no end of set (']') character";
    std::string report = "bad pattern: " + message + "\n  " + regexp::to_utf8(pattern) + "\n";
    if (error.offset() == REX_UNSET) return report;
    const std::size_t fault = FaultAt(pattern, error, syntax);
    report += "  ";
    for (std::size_t i = 0; i < fault; ++i) {
        bool pairEnd = pattern[i] >= 0xDC00 && pattern[i] <= 0xDFFF && i > 0 && pattern[i - 1] >= 0xD800 &&
                       pattern[i - 1] <= 0xDBFF;
        if (!pairEnd) report.push_back(pattern[i] == u'\t' ? '\t' : ' ');
    }
    return report + "^\n";
}

}  // namespace grep
