// Replacement templates: '\1'..'\9' insert the text of groups 0..8 of the
// latest successful run; a reference to a group the pattern lacks inserts
// nothing; any other backslash pair is copied as it stands, and a final
// backslash stays. Two passes, the first counting, so the result is
// allocated once at its exact size. Tested in tests/match
// (replacement_test.cpp).
#include "match/match_result.h"
#include "util/diagnostics.h"
#include "util/memory.h"
#include "util/two_pass_writer.h"
#include "util/wstr.h"

size_t CMatchResult::ExpandTemplate(const char16_t *s, char16_t *buffer) const {
    RE_CHECK(s != 0);
    TwoPassWriter out(buffer);
    while (*s) {
        const char16_t *backslash = WStrChr(s, u'\\');
        if (!backslash) {
            out.Append(s, WStrLen(s));
            break;
        }
        out.Append(s, static_cast<size_t>(backslash - s));
        char16_t c = backslash[1];
        if (c >= u'1' && c <= u'9') {
            int32_t group = c - u'1';
            if (group < m_ct_parens && Span(group + 1).begin != REX_UNSET) {
                const REX_SPAN &span = Span(group + 1);
                out.Append(TextAt(span.begin), span.end - span.begin);
            }
        } else if (c == 0) {
            out.Append(backslash, 1);
            break;
        } else {
            out.Append(backslash, 2);
        }
        s = backslash + 2;
    }
    return out.Finish();
}

char16_t *CMatchResult::BuildReplacement(const char16_t *s) const {
    size_t length = ExpandTemplate(s, nullptr);
    char16_t *result = static_cast<char16_t *>(MemAlloc(length * sizeof(char16_t)));
    ExpandTemplate(s, result);
    return result;
}
