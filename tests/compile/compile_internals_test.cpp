// The compiler's results that the dump does not show, read from the
// automaton: the group count and the start node's minimum target length;
// and character 0 from '\x0000', which ends a literal run and is left out of
// set strings, so that it never cuts a node's string short.
#include <string>

#include "api/char_classes.h"
#include "automaton/automaton.h"
#include "compile/parser.h"
#include "dump_text.h"
#include "host.h"
#include "util/memory.h"

namespace {

using namespace dumptext;
using host::HostTest;
using host::PatternPtr;
using host::W;

using CompileInternalsTest = HostTest;

TEST_F(CompileInternalsTest, GroupCountAndStartLength) {
    struct Case {
        const char16_t *pattern;
        uint32_t options;
        int32_t groups, startMinLen;
    };
    const Case cases[] = {
        {u"abc", 0, 0, 3},
        {u"a*", 0, 0, 0},
        {u"(a)(b(c))", 0, 3, 3},
        {u"(a){3}", 0, 1, 3},
        {u"(a){2}(b)", 0, 2, 3},
        {u"((a)|b)*", 0, 2, 0},
        {u"\\(a[()]", 0, 0, 3},
        {u"(a|bc)d{2}", 0, 1, 3},
        {u"^ab", 0, 0, 2},
        {u"a|bc", RE_OPT_EXACTMATCH, 0, 1},
        {u"(x)?y{2,5}z+", 0, 1, 3},
        {u"()", 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(host::Utf8(W(c.pattern)));
        RE_SetOptions(c.options);
        CAutomaton *automaton = New<CAutomaton>();
        Compile(*automaton, c.pattern);
        EXPECT_EQ(automaton->m_ct_parens, c.groups);
        EXPECT_EQ(automaton->m_startMinLen, c.startMinLen);
        EXPECT_EQ(automaton->m_nodes.GetStart()->m_minLen, c.startMinLen);
        EXPECT_EQ(automaton->m_nodes.GetStart()->IsJoin(), 0);
        Delete(automaton);
    }
}

// Every copy of a repeated atom owns its string, and a class escape owns a
// copy of its class string; a failed compile numbers its groups from 0 again.
TEST_F(CompileInternalsTest, CopiesOwnTheirStrings) {
    CAutomaton *automaton = New<CAutomaton>();
    Compile(*automaton, u"[ab]{2}\\d{2}ab{2}");
    CNode **nodes = automaton->m_nodes.m_ppNodes.Get();
    const char16_t *strings[] = {static_cast<CStringNode *>(nodes[0])->m_pStr,
                                 static_cast<CStringNode *>(nodes[1])->m_pStr,
                                 static_cast<CStringNode *>(nodes[2])->m_pStr,
                                 static_cast<CStringNode *>(nodes[3])->m_pStr};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(host.live.count(const_cast<char *>(reinterpret_cast<const char *>(strings[i])) - 8), 1u) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(strings[i], strings[j]);
    }
    EXPECT_NE(strings[2], *FindPredefinedSet(u'd')->set);
    Delete(automaton);
}

TEST_F(CompileInternalsTest, EachCompileStartsAfresh) {
    EXPECT_EQ(RE_NewPattern(W(u"((a)(b").c_str()), nullptr);
    EXPECT_EQ(DumpOf(W(u"(b)")), Flags("Default", 5) + Node(1, 2, 1, Open(0)) + Node(2, 3, 1, Char("b")) +
                                     Node(3, 0, 0, Close(0)) + SearchPrefix(3, 1, 1));
}

TEST_F(CompileInternalsTest, CharacterZeroStandsAlone) {
    struct Case {
        const char16_t *pattern;
        std::string dump;
    };
    const Case cases[] = {
        {u"\\x0000", Flags("Default", 3) + Node(1, 0, 1, Char("\\x0000")) + SearchPrefix(1, 1, 1)},
        {u"a\\x0000b", Flags("Default", 5) + Node(1, 2, 3, Char("a")) + Node(2, 3, 2, Char("\\x0000")) +
                           Node(3, 0, 1, Char("b")) + SearchPrefix(3, 1, 3)},
        {u"ab\\x0000cd", Flags("Default", 5) + Node(1, 2, 5, Lits("ab")) + Node(2, 3, 3, Char("\\x0000")) +
                             Node(3, 0, 2, Lits("cd")) + SearchPrefix(3, 1, 5)},
        {u"[\\x0000a]", Flags("Default", 3) + Node(1, 0, 1, Incl("a")) + SearchPrefix(1, 1, 1)},
        {u"[\\x0000]", Flags("Default", 3) + Node(1, 0, 1, Incl("")) + SearchPrefix(1, 1, 1)},
        {u"[^\\x0000-\\x0002]", Flags("Default", 3) + Node(1, 0, 1, Excl("\\x0001\\x0002")) + SearchPrefix(1, 1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(host::Utf8(W(c.pattern)));
        EXPECT_EQ(DumpOf(W(c.pattern)), c.dump);
    }
}

// A text holds no character 0, so a pattern that needs one never matches,
// and a set keeps the members behind it.
TEST_F(CompileInternalsTest, CharacterZeroNeverMatches) {
    struct Case {
        const char16_t *pattern, *text;
        REE_RETCODE result;
    };
    const Case cases[] = {
        {u"a\\x0000b", u"ab", REE_NOMATCH}, {u"a\\x0000b", u"a", REE_NOMATCH},
        {u"\\x0000", u"xyz", REE_NOMATCH},  {u"[\\x0000a]", u"a", REE_MATCH},
        {u"[\\x0000]", u"a", REE_NOMATCH},  {u"^[^\\x0000-\\x0002]$", u"\x01", REE_NOMATCH},
        {u"^[^\\x0000-\\x0002]$", u"c", REE_MATCH},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(host::Utf8(W(c.pattern)) + " on " + host::Utf8(W(c.text)));
        PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(RE_Match(pattern.get(), W(c.text).c_str()), c.result);
    }
}

}  // namespace
