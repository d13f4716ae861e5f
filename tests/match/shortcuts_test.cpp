// The shortcuts that answer a run without stepping every state must never
// change a result: the text length measured in blocks, at every length
// around the block size and every alignment of the host's text.
#include <gtest/gtest.h>

#include <string>

#include "host.h"

namespace {

using host::W;

class Shortcuts : public host::HostTest {
protected:
    REE_RETCODE MatchAt(RE_PATTERN *pattern, const std::u16string &text, size_t alignment) {
        host::RString buffer(alignment, u'.');
        buffer += W(text);
        return RE_Match(pattern, buffer.c_str() + alignment);
    }
};

// The end anchor and the minimum length both rest on the text's length.
TEST_F(Shortcuts, TheLengthIsRightAtEveryAlignment) {
    host::PatternPtr last(RE_NewPattern(W(u"a$").c_str()));
    host::PatternPtr fits(RE_NewPattern(W(u"x{5}a").c_str()));
    ASSERT_TRUE(last && fits);
    for (size_t length = 0; length <= 70; ++length) {
        std::u16string text = std::u16string(length, u'x') + u"a";
        for (size_t alignment = 0; alignment < 8; ++alignment) {
            EXPECT_EQ(MatchAt(last.get(), text, alignment), REE_MATCH) << length << " " << alignment;
            EXPECT_EQ(MatchAt(last.get(), text + u"b", alignment), REE_NOMATCH) << length << " " << alignment;
            EXPECT_EQ(MatchAt(fits.get(), text, alignment), length >= 5 ? REE_MATCH : REE_NOMATCH)
                << length << " " << alignment;
        }
    }
}

}  // namespace
