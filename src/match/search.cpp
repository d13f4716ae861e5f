// The search plan; see search.h. Without a forced engine two screens come
// first and keep every result as it is: a text without the required
// character, and then one in which the existence DFA finds no match, are
// answered before the text is copied, and a match is run from where the DFA
// saw no attempt under way. The bounded backtracker answers when its visit
// set fits its budget; past the budget the breadth-first matcher does. Both
// find the match that a backtracking matcher finds first, and both skip the
// positions where the start finder sees no candidate.
#include "match/search.h"

#include "engines/backtracker.h"
#include "engines/breadth_first.h"
#include "engines/existence_dfa.h"
#include "util/diagnostics.h"

namespace {

// Asks the existence DFA about the host's text; with MATCH, *resume is where
// the engines may begin. A text shorter than the pattern's minimum length is
// refused at once by the engines, without the DFA.
CExistenceDfa::Answer AskDfa(const CAutomaton &automaton, const CComparisonMode &mode, const char16_t *text,
                             size_t length, const char16_t **resume) {
    *resume = text;
    if (length < static_cast<size_t>(automaton.m_startMinLen))
        return CExistenceDfa::DECLINED;
    CExistenceDfa *dfa = mode.Dfa();
    return dfa ? dfa->Run(text, length, resume) : CExistenceDfa::DECLINED;
}

// The backtracker's answer, or GAVE_UP where the breadth-first matcher must
// answer: past the budget, or when the request forces it.
CBacktracker::Result Backtrack(CRunCache &cache, const SearchInput &input, Engine forced, Engine &answeredBy) {
    if (forced == Engine::BREADTH_FIRST)
        return CBacktracker::GAVE_UP;
    const bool sparse =
        forced == Engine::SPARSE || (forced == Engine::AUTOMATIC && !CBacktracker::FitsBitset(cache.Program(), input));
    answeredBy = sparse ? Engine::SPARSE : Engine::BITSET;
    CBacktracker backtracker(cache.Program(), input, sparse, cache.backtrack);
    return backtracker.Search(cache.slots.Data());
}

// The backtracker's match, else the breadth-first matcher's; true when one
// was found, its positions in the cache's slots.
bool RunEngines(const CAutomaton &automaton, CRunCache &cache, const SearchInput &input, Engine forced,
                Engine &answeredBy, CBacktracker::Result *backtracked) {
    *backtracked = Backtrack(cache, input, forced, answeredBy);
    if (*backtracked != CBacktracker::GAVE_UP)
        return *backtracked == CBacktracker::MATCH;
    answeredBy = Engine::BREADTH_FIRST;
    return RunBreadthFirst(automaton, cache.Program(), input, cache.breadthFirst, cache.slots.Data());
}

}  // namespace

bool Search(const CAutomaton &automaton, CRunCache &cache, const MatchRequest &request, CMatchResult &result) {
    const int32_t groups = automaton.m_ct_parens;
    const char16_t *const text = request.text;
    const size_t length = request.length;
    // A forced engine (tests) answers every text itself, without the screens.
    const bool screening = request.engine == Engine::AUTOMATIC;
    const CComparisonMode &mode = cache.For(request.ignoreCase);
    if (screening && !mode.MayHoldMatch(text + request.from, length - request.from)) {
        result.m_answeredBy = Engine::SCREEN;
        return false;
    }
    // The DFA reads the host's text, so that a text without a match is never
    // copied. It reads from the text's start up to the first line feed only.
    const char16_t *resume = text + request.from;
    CExistenceDfa::Answer answer = CExistenceDfa::DECLINED;
    if (screening && cache.AsksDfa() && request.from == 0 && !request.pastLineFeeds)
        answer = AskDfa(automaton, mode, text, length, &resume);
    if (answer != CExistenceDfa::DECLINED)
        result.m_answeredBy = Engine::DFA;
    if (answer == CExistenceDfa::NO_MATCH) {
        cache.LearnDfaUse(true);
        return false;
    }
    result.KeepText(text, length);
    // Without groups the DFA's yes is the whole answer.
    if (answer == CExistenceDfa::MATCH && groups == 0) {
        result.StoreSlots(nullptr, 0);
        return true;
    }
    const SearchInput input = {result.m_pText.Get(), length, size_t(resume - text), &mode.Finder(), mode.Folded(),
                               request.pastLineFeeds};
    CBacktracker::Result backtracked;
    const bool matched = RunEngines(automaton, cache, input, request.engine, result.m_answeredBy, &backtracked);
    const uint32_t *slots = cache.slots.Data();
    // The DFA's pass costs a few times less per character than trying the
    // starts before the match.
    if (backtracked != CBacktracker::GAVE_UP)
        cache.LearnDfaUse(!matched || 8 * uint64_t(slots[0]) > slots[1]);
    if (!matched)
        return false;
    result.m_whole = {slots[0], slots[1], true};
    result.StoreSlots(slots, groups);
    return true;
}

MatchSpan LocateWhole(const CAutomaton &automaton, CRunCache &cache, const CMatchResult &result) {
    const CComparisonMode &mode = cache.For(result.m_ignoreCase);
    const SearchInput input = {result.m_pText.Get(), result.m_textLength, 0, &mode.Finder(), mode.Folded(), false};
    Engine answeredBy;
    CBacktracker::Result backtracked;
    RE_CHECK(RunEngines(automaton, cache, input, Engine::AUTOMATIC, answeredBy, &backtracked));
    const uint32_t *slots = cache.slots.Data();
    return {slots[0], slots[1], true};
}
