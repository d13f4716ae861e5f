// The search plan; see search.h.
#include "match/search.h"

#include "engines/backtracker.h"
#include "engines/breadth_first.h"
#include "engines/forward_dfa.h"
#include "engines/reverse_dfa.h"
#include "util/diagnostics.h"
#include "util/wstr.h"

namespace {

// One run: what it reads, the cache it works in, and its comparison mode.
struct Run {
    const CAutomaton &automaton;
    const CMatchProgram &program;
    CMatchCache &cache;
    const CComparisonMode &mode;
    const bool ignoreCase;
    Engine &answeredBy;
};

// The backtracker's answer over input, or GAVE_UP where the breadth-first
// matcher must answer: past the budget, or when the request forces it.
CBacktracker::Result Backtrack(const Run &run, const SearchInput &input, Engine forced) {
    if (forced == Engine::BREADTH_FIRST)
        return CBacktracker::GAVE_UP;
    const CProgram &program = run.program.Program();
    const bool sparse =
        forced == Engine::SPARSE || (forced != Engine::BITSET && !CBacktracker::FitsBitset(program, input));
    run.answeredBy = sparse ? Engine::SPARSE : Engine::BITSET;
    CBacktracker backtracker(program, input, sparse, run.cache.backtrack);
    return backtracker.Search(run.cache.slots.Data());
}

// The backtracker's match over input, else the breadth-first matcher's;
// true when one was found, its positions in the cache's slots.
bool RunEngines(const Run &run, const SearchInput &input, Engine forced) {
    const CBacktracker::Result backtracked = Backtrack(run, input, forced);
    if (backtracked != CBacktracker::GAVE_UP)
        return backtracked == CBacktracker::MATCH;
    run.answeredBy = Engine::BREADTH_FIRST;
    return RunBreadthFirst(run.automaton, run.program.Program(), input, run.cache.breadthFirst,
                           run.cache.slots.Data());
}

// The slots of the match [start, end): its groups, where the pattern has
// any, from the attempt at start over the match's window alone.
void StoreMatch(const Run &run, const SearchInput &input, size_t start, size_t end) {
    uint32_t *slots = run.cache.slots.Data();
    slots[0] = static_cast<uint32_t>(start);
    slots[1] = static_cast<uint32_t>(end);
    if (run.automaton.m_ct_parens == 0)
        return;
    SearchInput window = input;
    window.from = start;
    window.length = end;
    window.anchored = true;
    window.atTextEnd = end == input.length;
    RE_CHECK(RunEngines(run, window, Engine::AUTOMATIC));
    RE_CHECK(slots[1] == end);
}

// The DFAs' answer: where the match ends, then where it begins, and its
// groups from the engines on that window. With GAVE_UP the engines must
// search from *resume on.
DfaAnswer RunDfas(const Run &run, const SearchInput &input, size_t *resume) {
    const CDfaProgram &dfa = *run.mode.Dfa();
    const DfaSearch search = {input.text, input.length, input.from, input.pastLineFeeds, input.finder};
    size_t end, start = input.from;
    DfaAnswer answer = FindMatchEnd(dfa, run.cache.forward[run.ignoreCase], search, &end, resume);
    if (answer != DfaAnswer::MATCH)
        return answer;
    // An anchored pattern's match begins where the search does, one whose
    // matches all have one length that much before its end.
    if (run.program.FixedLength() != kUnboundedMatch) {
        start = end - size_t(run.program.FixedLength());
    } else if (end > input.from && run.automaton.m_pSearchFork) {
        answer = FindMatchStart(dfa, run.cache.reverse[run.ignoreCase], input.text, input.length, *resume, end,
                                &start);
        if (answer == DfaAnswer::GAVE_UP)
            return answer;
        RE_CHECK(answer == DfaAnswer::MATCH);
    }
    run.answeredBy = Engine::DFA;
    StoreMatch(run, input, start, end);
    return DfaAnswer::MATCH;
}

// Whether a match may begin at `at`: a search that ends at its first line
// feed may begin there, not after.
bool BeginsOnItsLine(const SearchInput &input, size_t at) {
    return input.pastLineFeeds || WStrFind(input.text + input.from, input.text + at, u'\n') == input.text + at;
}

// The DFAs' answer through the inner literal: the least start s >= from
// from which the part before the literal reaches its first place is the
// least start of any match (inner_literal.h), and the DFAs search from s.
// Where the reverse scans have read back more than a few times the text
// passed, the DFAs search from `from` instead, so that the work stays
// linear.
DfaAnswer RunDfasFromInner(const Run &run, const SearchInput &input, size_t *resume) {
    const CInnerLiteral &inner = *run.mode.Inner();
    size_t readBack = 0;
    for (size_t at = input.from + inner.MinBefore(); at <= input.length;) {
        const size_t literal = inner.Searcher().Find(input.text, at, input.length, nullptr);
        if (literal == CLiteralSearcher::kNotFound)
            return DfaAnswer::NO_MATCH;
        size_t start, reached;
        const DfaAnswer answer = FindMatchStart(*run.mode.Dfa(), run.cache.inner, input.text, input.length,
                                                input.from, literal, &start, inner.Inst(), &reached);
        if (answer == DfaAnswer::GAVE_UP)
            break;
        if (answer == DfaAnswer::MATCH) {
            if (!BeginsOnItsLine(input, start))
                return DfaAnswer::NO_MATCH;
            SearchInput rest = input;
            rest.from = start;
            return RunDfas(run, rest, resume);
        }
        readBack += literal - reached;
        if (readBack > 4 * (literal - input.from) + 1024)
            break;
        at = literal + 1;
    }
    return RunDfas(run, input, resume);
}

// The match of a pattern that is an alternation of literals, found by the
// literal searcher alone: the leftmost literal that occurs, the first in
// priority there.
bool FindLiteral(const Run &run, const CLiteralSearcher &searcher, const SearchInput &input) {
    run.answeredBy = Engine::LITERALS;
    uint32_t which;
    const size_t at = searcher.Find(input.text, input.from, input.length, &which);
    if (at == CLiteralSearcher::kNotFound)
        return false;
    if (!BeginsOnItsLine(input, at))
        return false;
    StoreMatch(run, input, at, at + run.program.Prefixes()->Length(which));
    return true;
}

}  // namespace

bool Search(const CAutomaton &automaton, const CMatchProgram &program, CMatchCache &cache,
            const MatchRequest &request, CMatchResult &result) {
    if (request.length > kMaxTextLength)
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    const CComparisonMode &mode = program.For(request.ignoreCase);
    const Run run = {automaton, program, cache, mode, request.ignoreCase, result.m_answeredBy};
    cache.slots.Clear();
    cache.slots.Extend(2 * (size_t(automaton.m_ct_parens) + 1));
    SearchInput input = {request.text, request.length, request.from, &mode.Finder(), mode.Folded(),
                         request.pastLineFeeds};
    const Engine forced = request.engine;
    const CPrefixLiterals *prefixes = program.Prefixes();
    bool matched;
    // A forced engine other than the DFA answers every text alone, without
    // the screen.
    if (forced != Engine::AUTOMATIC && forced != Engine::DFA) {
        matched = RunEngines(run, input, forced);
    } else if (forced == Engine::AUTOMATIC && !mode.Finder().SeeksRareChars() &&
               !mode.MayHoldMatch(request.text + request.from, request.length - request.from)) {
        // One scan for the required character answers most texts without a
        // match at once; a finder that seeks rare characters (literals, or
        // one at an offset) reaches the next candidate as fast.
        result.m_answeredBy = Engine::SCREEN;
        matched = false;
    } else if (forced == Engine::AUTOMATIC && prefixes && prefixes->Exact() && mode.Finder().Searcher()) {
        matched = FindLiteral(run, *mode.Finder().Searcher(), input);
    } else {
        size_t resume = request.from;
        DfaAnswer answer = DfaAnswer::GAVE_UP;
        if (mode.Dfa())
            answer = mode.Inner() ? RunDfasFromInner(run, input, &resume) : RunDfas(run, input, &resume);
        if (answer == DfaAnswer::GAVE_UP) {
            input.from = resume;
            matched = RunEngines(run, input, Engine::AUTOMATIC);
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
