// A match run does at most a bounded amount of work per node and text
// position, also on patterns that make a naive simulation or a backtracker
// explode. Work is counted, not timed: host malloc calls count the states a
// breadth-first run makes, the backtrackers count their own steps, and
// foldcase is asked at most once a character. (ctest
// gives these tests a timeout only as a safety net against a hang.)
#include <gtest/gtest.h>

#include <string>

#include "handle_internals.h"
#include "engines.h"
#include "host.h"

namespace {

using host::W;

std::u16string Repeat(std::u16string_view piece, int n) {
    std::u16string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

std::u16string Lower(std::u16string text) {
    for (char16_t &c : text)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    return text;
}

uint32_t Nodes(RE_PATTERN *pattern) {
    return host::AutomatonOf(pattern).m_nodes.GetCount();
}

struct HeavyCase {
    const char *name;
    std::u16string pattern;
    std::u16string text;
    REE_RETCODE expected;
};

void PrintTo(const HeavyCase &c, std::ostream *out) { *out << c.name; }

class LinearRun : public host::HostTest, public ::testing::WithParamInterface<HeavyCase> {};

TEST_P(LinearRun, WorkStaysWithinNodesTimesTextLength) {
    const HeavyCase &c = GetParam();
    host::PatternPtr pattern(RE_NewPattern(W(c.pattern).c_str()));
    ASSERT_TRUE(pattern) << RE_GetLastError();
    const uint64_t cells = uint64_t(Nodes(pattern.get())) * (c.text.size() + 1);
    // Under Ignore Case, against a text whose case differs, and with case
    // respected: the same answers, foldcase asked at most once a character,
    // a state and its pairs per fork step and a few blocks per run.
    for (const bool ignoreCase : {true, false}) {
        SCOPED_TRACE(ignoreCase ? "Ignore Case" : "case respected");
        const std::u16string text = ignoreCase ? c.text : Lower(c.text);
        RE_SetOptions(ignoreCase ? RE_OPT_IGNORECASE : 0);
        host.mallocCalls = host.foldcaseCalls = 0;
        EXPECT_EQ(RE_Match(pattern.get(), W(text).c_str()), c.expected);
        EXPECT_LE(host.foldcaseCalls, 65536);
        EXPECT_LE(uint64_t(host.mallocCalls), 2 * cells + 256 + 16);
        // Each backtracker runs at most an instruction per program place
        // and position, and scans a loop's position once.
        for (Engine engine : {Engine::BITSET, Engine::SPARSE}) {
            SCOPED_TRACE(host::EngineName(engine));
            EXPECT_EQ(host::MatchWith(engine, pattern.get(), W(text).c_str()), c.expected);
            ASSERT_EQ(host::AnsweredBy(pattern.get()), engine);
            EXPECT_LE(host::CacheOf(pattern.get()).backtrack.Steps(),
                      2 * uint64_t(host::ProgramOf(pattern.get()).Program().Size()) * (text.size() + 1));
        }
    }
    RE_SetOptions(0);
}

const HeavyCase kHeavyCases[] = {
    {"EmptyAlternatives", Repeat(u"(|)", 30) + u"b", Repeat(u"A", 10) + u"B", REE_MATCH},
    {"EmptyAlternativesNoMatch", Repeat(u"(|)", 30) + u"b", Repeat(u"A", 40), REE_NOMATCH},
    {"OptionalsThenMandatory", Repeat(u"a?", 30) + Repeat(u"a", 30), Repeat(u"A", 30), REE_MATCH},
    {"OptionalsThenAMismatch", Repeat(u"a?", 30) + Repeat(u"a", 30), Repeat(u"A", 29) + u"B", REE_NOMATCH},
    {"TwinAlternativesInALoop", u"(a|a)*b", Repeat(u"A", 300), REE_NOMATCH},
    {"NestedLoops", u"(x+x+)+y", Repeat(u"X", 60), REE_NOMATCH},
    {"OverlappingAlternatives", u"(a|aa|aaa)*c", Repeat(u"A", 200), REE_NOMATCH},
    {"BoundedOptionals", u"(a|b){0,40}c", Repeat(u"AB", 40) + u"A", REE_NOMATCH},
    {"ManyGroupsLazy", Repeat(u"([ab]*?)", 12) + u"c", Repeat(u"BA", 30), REE_NOMATCH},
    {"SearchOverManyLines", u"(a|b)+c", Repeat(u"AB", 500) + u"C\n" + Repeat(u"AB", 500), REE_MATCH},
};

INSTANTIATE_TEST_SUITE_P(Patterns, LinearRun, ::testing::ValuesIn(kHeavyCases),
                         [](const auto &info) { return std::string(info.param.name); });

class AcceptedStates : public host::HostTest {};

// A greedy loop leaves a way to acceptance at every position; the
// breadth-first run keeps one accepted state at a time, so the state blocks
// it holds (all kept by the handle for its next run) do not grow with the
// line.
TEST_F(AcceptedStates, DoNotPileUpAlongALine) {
    host::PatternPtr pattern(RE_NewPattern(W(u"(a[^\n]*)").c_str()));
    ASSERT_TRUE(pattern);
    host.foldcaseMapping = [](uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    RE_SetOptions(RE_OPT_IGNORECASE);
    const Engine engine = Engine::BREADTH_FIRST;
    ASSERT_EQ(host::MatchWith(engine, pattern.get(), W(u"xa").c_str()), REE_MATCH);  // the fold is remembered
    const size_t before = host.LiveBlocks();
    const std::u16string text = u"xa" + Repeat(u"b", 25000);
    ASSERT_EQ(host::MatchWith(engine, pattern.get(), W(text).c_str()), REE_MATCH);
    EXPECT_EQ(host::AnsweredBy(pattern.get()), engine);
    host.foldcaseMapping = nullptr;
    EXPECT_LE(host.LiveBlocks() - before, 4 * size_t(Nodes(pattern.get())) + 16);
    const CMatchResult &result = host::ResultOf(pattern.get());
    EXPECT_EQ(result.Span(1).end - result.Span(1).begin, 25001u);
}

}  // namespace
