// REX_GetRequiredLiterals seen from a host: a table of patterns with their
// exact lists (how each construct gives its literals, and when there is no
// useful list), Ignore Case from the flag or the options word, the list
// written only when it fits, the refusals before the frame, and the host's
// malloc failing at each of the call's blocks. That every match holds a
// listed literal is checked against PCRE2 in tests/differential.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host.h"

namespace {

using host::W;

struct LiteralsCase {
    const char16_t *pattern;
    std::vector<std::u16string> literals;
    uint32_t flags = 0;
    uint32_t options = 0;  // the options word at the pattern's creation and the call
};

void PrintTo(const LiteralsCase &c, std::ostream *out) {
    *out << host::Utf8(W(c.pattern)) << (c.flags & REX_IGNORECASE ? " ignoring case" : "");
}

const LiteralsCase kCases[] = {
    // Literal runs and single characters, alone and in sequence.
    {u"Exception", {u"Exception"}},
    {u"(a)(b)(c)", {u"abc"}},
    {u"^abc$", {u"abc"}},
    {u"abc", {u"abc"}, 0, RE_OPT_EXACTMATCH},
    {u"\\x00e9t\\x00e9", {u"\u00e9t\u00e9"}},
    {u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", {u"abcdefghijklmnopqrstuvwxyzABCDEF"}},
    // NUL ends a literal: no listed literal holds it.
    {u"qz\\x0000ab", {u"qz"}},
    // A small set is its members; a large one, '.' or a negated set none.
    {u"[ab]cd", {u"acd", u"bcd"}},
    {u"[A-Z][a-z]+ing", {u"ing"}},
    {u"q[^a]z", {u"z"}},
    {u"\\w+Error\\(", {u"Error("}},
    // Cross products while they stay small, else the best factor.
    {u"(q|x)(y|z)", {u"qy", u"qz", u"xy", u"xz"}},
    {u"(ab|cd)(ef|gh)+", {u"abef", u"abgh", u"cdef", u"cdgh"}},
    {u"(a|b)(c|d)(e|f)xyz", {u"xyz"}},
    {u"(a|b|c|d|e|f|g|h)(a|b|c|d|e|f|g|h)(a|b|c|d|e|f|g|h)xyz", {u"xyz"}},
    {u"x.*yzw", {u"yzw"}},
    // Alternation: the union when every way has a set.
    {u"socket|thread|signal|select|queue", {u"socket", u"thread", u"signal", u"select", u"queue"}},
    {u"abc|.x", {u"abc", u"x"}},
    {u"abc|(d)*", {}},
    // Optional parts: the shared prefix, or what follows them.
    {u"colou?r", {u"colo"}},
    {u"a?bcd", {u"bcd"}},
    {u"(xy|zw)?qq", {u"qq"}},
    // Repetitions with a minimum of one or more give their body.
    {u"(abc)+", {u"abc"}},
    {u"(ab){2}", {u"abab"}},
    {u"(ab){2,}", {u"abab"}},
    {u"a+?bc", {u"bc"}},
    {u"x(ab|cd)*y", {u"x"}},
    // A match may be empty, or the literals are too common to help.
    {u"(abc)*", {}},
    {u"x?y?", {}},
    {u"e", {}},
    {u"  ", {}},
    {u"a.*b", {}},
    // Under Ignore Case the literals are as written and sets give none.
    {u"[Ee]xception", {u"xception"}, REX_IGNORECASE},
    {u"[qz]uux", {u"uux"}, REX_IGNORECASE},
    {u"[qz]uux", {u"uux"}, 0, RE_OPT_IGNORECASE},
    {u"sOcKeT|QUEUE", {u"sOcKeT", u"QUEUE"}, REX_IGNORECASE},
    // Searching past line feeds changes nothing.
    {u"[ab]cd", {u"acd", u"bcd"}, REX_PASTLINEFEEDS},
};

// The list as the call writes it: literals NUL-terminated, then an empty string.
std::vector<std::u16string> Parse(const RE_WCHAR *list) {
    std::vector<std::u16string> literals;
    for (const RE_WCHAR *at = list; *at;) {
        std::u16string literal;
        for (; *at; ++at) literal.push_back(char16_t(*at));
        literals.push_back(literal);
        ++at;
    }
    return literals;
}

class RequiredLiterals : public host::HostTest {
protected:
    host::PatternPtr Compile(std::u16string_view pattern, uint32_t options = 0) {
        RE_SetOptions(options);
        host::PatternPtr compiled(RE_NewPattern(W(pattern).c_str()));
        EXPECT_TRUE(compiled) << host::Utf8(W(pattern));
        return compiled;
    }
};

class RequiredLiteralsTable : public RequiredLiterals, public ::testing::WithParamInterface<LiteralsCase> {};

TEST_P(RequiredLiteralsTable, ListsTheLiteralsOfEveryMatch) {
    const LiteralsCase &c = GetParam();
    host::PatternPtr pattern = Compile(c.pattern, c.options);
    size_t needed = 0;
    ASSERT_EQ(REX_GetRequiredLiterals(pattern.get(), c.flags, nullptr, 0, &needed), REE_OK);
    size_t expected = 1;
    for (const std::u16string &literal : c.literals) expected += literal.size() + 1;
    EXPECT_EQ(needed, expected);
    host::RString list(needed, RE_WCHAR(u'#'));
    ASSERT_EQ(REX_GetRequiredLiterals(pattern.get(), c.flags, list.data(), list.size(), &needed), REE_OK);
    EXPECT_EQ(RE_GetLastError(), REE_OK);
    EXPECT_EQ(Parse(list.c_str()), c.literals);
    EXPECT_EQ(list[needed - 1], 0);
}

INSTANTIATE_TEST_SUITE_P(Patterns, RequiredLiteralsTable, ::testing::ValuesIn(kCases));

TEST_F(RequiredLiterals, TheListIsWrittenOnlyWhenItFits) {
    host::PatternPtr pattern = Compile(u"ab|cd");
    const host::RString whole = W(std::u16string(u"ab\0cd\0", 7));
    for (size_t capacity = 1; capacity <= whole.size() + 1; ++capacity) {
        SCOPED_TRACE(capacity);
        host::RString list(capacity, RE_WCHAR(u'#'));
        size_t needed = 0;
        host.log.clear();
        ASSERT_EQ(REX_GetRequiredLiterals(pattern.get(), 0, list.data(), capacity, &needed), REE_OK);
        EXPECT_EQ(needed, whole.size());
        // A short buffer holds the empty list, which claims nothing.
        EXPECT_EQ(list.substr(0, capacity < needed ? 1 : needed), capacity < needed ? W(std::u16string(1, 0)) : whole);
        EXPECT_EQ(host.log, (std::vector<host::LogLine>{
                                {RE_LOG_TRACE, REE_OK, "Function REX_GetRequiredLiterals entered"}}));
    }
}

TEST_F(RequiredLiterals, RefusalsComeBeforeTheFrame) {
    host::PatternPtr pattern = Compile(u"abc");
    RE_WCHAR list[8];
    size_t needed = 99;
    host.log.clear();
    const struct {
        const char *what;
        RE_PATTERN *pattern;
        uint32_t flags;
        RE_WCHAR *buffer;
        size_t capacity;
        size_t *needed;
        REE_RETCODE code;
    } refusals[] = {
        {"null handle", nullptr, 0, list, 8, &needed, REE_NULLARG},
        {"null needed", pattern.get(), 0, list, 8, nullptr, REE_NULLARG},
        {"null buffer with a capacity", pattern.get(), 0, nullptr, 8, &needed, REE_NULLARG},
        {"unknown flag", pattern.get(), 0x4, list, 8, &needed, REE_BADPARAM},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(REX_GetRequiredLiterals(c.pattern, c.flags, c.buffer, c.capacity, c.needed), c.code);
        EXPECT_EQ(RE_GetLastError(), c.code);
    }
    EXPECT_EQ(needed, 99u);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(RequiredLiterals, AFailedBlockFailsTheCallAndLosesNothing) {
    // A pattern whose walk takes many blocks: sets, choices and a loop.
    host::PatternPtr pattern = Compile(u"(ab|cd)[xy](ef|gh|ij)+k(lm|no)*pq|rs(tu|vw)");
    RE_WCHAR list[64];
    size_t needed = 0;
    const size_t before = host.LiveBlocks();
    host.mallocCalls = 0;
    ASSERT_EQ(REX_GetRequiredLiterals(pattern.get(), 0, list, 64, &needed), REE_OK);
    const std::vector<std::u16string> expected = Parse(list);
    const long calls = host.mallocCalls;
    ASSERT_GT(calls, 0);
    host::FailEachBlock(
        calls, "Function REX_GetRequiredLiterals entered",
        [&] { return REX_GetRequiredLiterals(pattern.get(), 0, list, 64, &needed); },
        [&] { EXPECT_EQ(host.LiveBlocks(), before); });
    ASSERT_EQ(REX_GetRequiredLiterals(pattern.get(), 0, list, 64, &needed), REE_OK);
    EXPECT_EQ(Parse(list), expected);
    EXPECT_FALSE(expected.empty());
}

}  // namespace
