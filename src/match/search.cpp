// The search plan; see search.h.
#include "match/search.h"

#include "engines/backtracker.h"
#include "engines/breadth_first.h"
#include "engines/forward_dfa.h"
#include "engines/reverse_dfa.h"
#include "util/diagnostics.h"
#include "util/wstr.h"

namespace {

// The backtracker's answer over input, or GAVE_UP where the breadth-first
// matcher must answer: past the budget, or when the request forces it.
CBacktracker::Result Backtrack(CRunCache &cache, const SearchInput &input, Engine forced, Engine &answeredBy) {
    if (forced == Engine::BREADTH_FIRST)
        return CBacktracker::GAVE_UP;
    const bool sparse =
        forced == Engine::SPARSE || (forced != Engine::BITSET && !CBacktracker::FitsBitset(cache.Program(), input));
    answeredBy = sparse ? Engine::SPARSE : Engine::BITSET;
    CBacktracker backtracker(cache.Program(), input, sparse, cache.backtrack);
    return backtracker.Search(cache.slots.Data());
}

// The backtracker's match over input, else the breadth-first matcher's;
// true when one was found, its positions in the cache's slots.
bool RunEngines(const CAutomaton &automaton, CRunCache &cache, const SearchInput &input, Engine forced,
                Engine &answeredBy) {
    const CBacktracker::Result backtracked = Backtrack(cache, input, forced, answeredBy);
    if (backtracked != CBacktracker::GAVE_UP)
        return backtracked == CBacktracker::MATCH;
    answeredBy = Engine::BREADTH_FIRST;
    return RunBreadthFirst(automaton, cache.Program(), input, cache.breadthFirst, cache.slots.Data());
}

// The DFAs' answer: the whole match's span in the cache's slots, and its
// groups from the engines on that window; false for no match. With GAVE_UP
// the engines must search from *resume on.
DfaAnswer RunDfas(const CAutomaton &automaton, CRunCache &cache, CComparisonMode &mode, const SearchInput &input,
                  size_t *resume, Engine &answeredBy) {
    const CDfaProgram &dfa = *mode.Dfa();
    const DfaSearch search = {input.text, input.length, input.from, input.pastLineFeeds, input.finder};
    size_t end, start = input.from;
    DfaAnswer answer = FindMatchEnd(dfa, mode.ForwardStates(), search, &end, resume);
    if (answer != DfaAnswer::MATCH)
        return answer;
    // An anchored pattern's match begins where the search does, one whose
    // matches all have one length that much before its end.
    if (cache.FixedLength() != kUnboundedMatch) {
        start = end - size_t(cache.FixedLength());
    } else if (end > input.from && automaton.m_pSearchFork) {
        answer = FindMatchStart(dfa, mode.ReverseStates(), input.text, input.length, *resume, end, &start);
        if (answer == DfaAnswer::GAVE_UP)
            return answer;
        RE_CHECK(answer == DfaAnswer::MATCH);
    }
    uint32_t *slots = cache.slots.Data();
    answeredBy = Engine::DFA;
    if (automaton.m_ct_parens == 0) {
        slots[0] = static_cast<uint32_t>(start);
        slots[1] = static_cast<uint32_t>(end);
        return DfaAnswer::MATCH;
    }
    // The groups, from the attempt at the match's start over its window.
    SearchInput window = input;
    window.from = start;
    window.length = end;
    window.anchored = true;
    window.atTextEnd = end == input.length;
    RE_CHECK(RunEngines(automaton, cache, window, Engine::AUTOMATIC, answeredBy));
    RE_CHECK(slots[1] == end);
    return DfaAnswer::MATCH;
}

// The match of a pattern that is an alternation of literals, found by the
// literal searcher alone (its groups by the engines on its window): the
// leftmost literal that occurs, the first in priority there.
bool FindLiteral(const CAutomaton &automaton, CRunCache &cache, const CLiteralSearcher &searcher,
                 const SearchInput &input, Engine &answeredBy) {
    answeredBy = Engine::LITERALS;
    uint32_t which;
    const size_t at = searcher.Find(input.text, input.from, input.length, &which);
    if (at == CLiteralSearcher::kNotFound)
        return false;
    // A search that ends at its first line feed may begin there, not after.
    if (!input.pastLineFeeds && WStrFind(input.text + input.from, input.text + at, u'\n') != input.text + at)
        return false;
    const size_t end = at + cache.Prefixes()->Length(which);
    uint32_t *slots = cache.slots.Data();
    slots[0] = static_cast<uint32_t>(at);
    slots[1] = static_cast<uint32_t>(end);
    if (automaton.m_ct_parens == 0)
        return true;
    SearchInput window = input;
    window.from = at;
    window.length = end;
    window.anchored = true;
    window.atTextEnd = end == input.length;
    RE_CHECK(RunEngines(automaton, cache, window, Engine::AUTOMATIC, answeredBy));
    RE_CHECK(slots[1] == end);
    return true;
}

}  // namespace

bool Search(const CAutomaton &automaton, CRunCache &cache, const MatchRequest &request, CMatchResult &result) {
    if (request.length > kMaxTextLength)
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    CComparisonMode &mode = cache.For(request.ignoreCase);
    SearchInput input = {request.text, request.length, request.from, &mode.Finder(), mode.Folded(),
                         request.pastLineFeeds};
    const Engine forced = request.engine;
    bool matched;
    // A forced engine other than the DFA answers every text alone, without
    // the screen.
    if (forced != Engine::AUTOMATIC && forced != Engine::DFA) {
        matched = RunEngines(automaton, cache, input, forced, result.m_answeredBy);
    } else if (forced == Engine::AUTOMATIC && !mode.Finder().Filters() &&
               !mode.MayHoldMatch(request.text + request.from, request.length - request.from)) {
        // Where the finder filters, the DFA skips to its candidates anyway.
        result.m_answeredBy = Engine::SCREEN;
        matched = false;
    } else if (forced == Engine::AUTOMATIC && cache.Prefixes() && cache.Prefixes()->Exact() &&
               mode.Finder().Searcher()) {
        matched = FindLiteral(automaton, cache, *mode.Finder().Searcher(), input, result.m_answeredBy);
    } else {
        size_t resume = request.from;
        DfaAnswer answer = DfaAnswer::GAVE_UP;
        if (mode.Dfa())
            answer = RunDfas(automaton, cache, mode, input, &resume, result.m_answeredBy);
        if (answer == DfaAnswer::GAVE_UP) {
            input.from = resume;
            matched = RunEngines(automaton, cache, input, Engine::AUTOMATIC, result.m_answeredBy);
        } else {
            matched = answer == DfaAnswer::MATCH;
            if (!matched)
                result.m_answeredBy = Engine::DFA;
        }
    }
    if (matched)
        result.Store(request.text, request.length, cache.slots.Data(), automaton.m_ct_parens, request.keepsText);
    return matched;
}
