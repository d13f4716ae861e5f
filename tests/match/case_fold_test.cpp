// The host's foldcase as the library uses it: never while Ignore Case is
// clear; under Ignore Case each answer asked for once in a session and
// remembered; after RE_Close and RE_Init with another foldcase, every
// handle follows the new one, its folded sets and literals included.
#include <gtest/gtest.h>

#include "engines.h"
#include "host.h"

namespace {

using host::W;

class CaseFold : public host::HostTest {};

const char16_t *const kPatterns[] = {u"needle", u"[a-f]+x", u"\\w+@(\\w+)", u"(ab|cd)*e", u"[^q]z", u"x.y"};
const char16_t *const kTexts[] = {u"a NEEDLE", u"Abcdefx", u"mail Foo@Bar", u"ABCDe", u"qPZ", u"XqY"};

TEST_F(CaseFold, IsNeverCalledWithoutIgnoreCase) {
    for (size_t i = 0; i < std::size(kPatterns); ++i) {
        host::PatternPtr pattern(RE_NewPattern(W(kPatterns[i]).c_str()));
        ASSERT_TRUE(pattern);
        for (Engine engine : host::kEngines) {
            host::MatchWith(engine, pattern.get(), W(kTexts[i]).c_str());
        }
    }
    EXPECT_EQ(host.foldcaseCalls, 0);
}

TEST_F(CaseFold, IsAskedOnceACharacterInASession) {
    RE_SetOptions(RE_OPT_IGNORECASE);
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(kPatterns); ++i) {
            host::PatternPtr pattern(RE_NewPattern(W(kPatterns[i]).c_str()));
            ASSERT_TRUE(pattern);
            for (Engine engine : host::kEngines) {
                EXPECT_EQ(host::MatchWith(engine, pattern.get(), W(kTexts[i]).c_str()), REE_MATCH) << i;
            }
        }
    }
    EXPECT_GT(host.foldcaseCalls, 0);
    EXPECT_LE(host.foldcaseCalls, 65536);
    RE_SetOptions(0);
}

// 'y' folds like 'x' in the second session only: the same handles, compiled
// in the first, answer by the fold of the session they run in.
TEST_F(CaseFold, AHandleFollowsTheFoldOfANewSession) {
    RE_SetOptions(RE_OPT_IGNORECASE);
    host::PatternPtr character(RE_NewPattern(W(u"ax").c_str()));
    host::PatternPtr set(RE_NewPattern(W(u"a[x]+b").c_str()));
    host::PatternPtr literal(RE_NewPattern(W(u"xxxx").c_str()));
    ASSERT_TRUE(character && set && literal);
    const struct {
        RE_PATTERN *pattern;
        const char16_t *text;
    } cases[] = {{character.get(), u"aY"}, {set.get(), u"aXyb"}, {literal.get(), u"zxYXy"}};
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        if (session == 1) {
            host.foldcaseMapping = [](uint32_t c) {
                c = c >= 'A' && c <= 'Z' ? c + 32 : c;
                return c == 'y' ? uint32_t('x') : c;
            };
            ReopenSession();
        }
        for (const auto &c : cases) {
            for (Engine engine : host::kEngines) {
                EXPECT_EQ(host::MatchWith(engine, c.pattern, W(c.text).c_str()), session ? REE_MATCH : REE_NOMATCH)
                    << host::EngineName(engine) << " " << host::Utf8(W(c.text));
            }
        }
    }
    host.foldcaseMapping = nullptr;
    RE_SetOptions(0);
}

}  // namespace
