// The match run. Without Ignore Case the bounded backtracker answers on the
// flat program (match/run_cache.h) when its visit set fits its budget; past
// the budget, and under Ignore Case, so that the host's foldcase sees the
// calls it always saw, the breadth-first matcher does. Both find the match
// that a backtracking matcher finds first.
// The breadth-first run: over text positions, depth-first in priority
// order within a position. The first state of the live-state list is the
// most preferred way of matching; the run ends as soon as it accepts, and a
// state that accepts behind it is kept (with everything behind it cut away)
// until the states ahead of it have failed or one of them accepts. The
// winner's capture pairs are stored into the automaton, pointing into its
// own copy of the text.
// Without Ignore Case three shortcuts keep every result as it is: a text
// without the required character, and then one that the existence DFA
// finds without a match, are answered before the text is copied, and a
// match is run from where the DFA saw no attempt under way; and the start
// finder skips the positions where no attempt can begin.
#include "match/existence_dfa.h"
#include "match/matcher.h"
#include "match/pattern.h"
#include "match/run_cache.h"
#include "util/diagnostics.h"
#include "util/library_state.h"
#include "util/memory.h"
#include "util/wstr.h"

namespace {

enum Outcome { NOT_ACCEPTED = 0, ACCEPTED_BEHIND = 1, FIRST_ACCEPTED = 2 };

// When the search prefix's state is the only live state, no attempt is
// under way: move it to the next position where a match can begin (or the
// line feed where the search ends). Only without Ignore Case, so that the
// host's foldcase sees exactly the calls an unfiltered run makes.
void SkipToCandidate(CMatcher &matcher, const CAutomaton &automaton, const CStartFinder &finder) {
    CState *state = matcher.m_stateList;
    if (state->m_nextState || state->m_node != automaton.m_pSearchFork)
        return;
    const char16_t *p = matcher.m_text + finder.Next(matcher.m_text, matcher.m_len, size_t(matcher.m_pos - matcher.m_text));
    state->m_pos = p;
    matcher.m_pos = p;
}

// False when the text lacks the automaton's required character (under
// Ignore Case, each character that folds like it), so that no run can match.
bool HoldsRequiredChar(const CRunCache &cache, const char16_t *text, size_t length, bool exact) {
    const char16_t *end = text + length;
    if (exact)
        return cache.requiredChar == kNoRequiredChar ||
               WStrFind(text, end, static_cast<char16_t>(cache.requiredChar)) != end;
    if (!cache.screensFoldedRequired)
        return true;
    for (uint32_t i = 0; i < cache.foldedRequiredCount; ++i)
        if (WStrFind(text, end, cache.foldedRequired[i]) != end)
            return true;
    return false;
}

// pastLineFeeds: the search's step takes line feeds too.
Outcome Run(CMatcher &matcher, const CAutomaton &automaton, const CStartFinder &finder, bool pastLineFeeds) {
    Outcome outcome = NOT_ACCEPTED;
    const CNode *searchStep = automaton.m_pSearchFork ? automaton.m_pSearchFork->m_pAlt : nullptr;
    bool filtering = finder.Filters();
    const CForkNode *searchFork = filtering ? automaton.m_pSearchFork : nullptr;
    do {
        if (filtering)
            SkipToCandidate(matcher, automaton, finder);
        ptrdiff_t rest = matcher.Rest();
        while (!matcher.m_curStates->IsEmpty()) {
            CState *state = matcher.m_curStates->Pop();
            matcher.m_curState = state;
            CNode *node = state->m_node;
            if (!node) {
                state->Whole().end = state->m_pos;
                if (state == matcher.m_stateList)
                    return FIRST_ACCEPTED;
                outcome = ACCEPTED_BEHIND;
                state->m_pos = nullptr;
                matcher.CutBehind(state);
            } else if (!matcher.FirstArrival(node) || node->m_minLen > rest) {
                matcher.Destroy(state);
            } else if (pastLineFeeds && node == searchStep) {
                state->Advance(1);
                state->SetNode(node->m_pNext);
            } else if (node == searchFork && !finder.MayBegin(*matcher.m_pos)) {
                // An attempt from here would die at its first character, and
                // the search state is the last of the list: only its step
                // over the character remains.
                state->SetNode(searchFork->m_pAlt);
                matcher.Push(state);
            } else {
                node->DoMatch(matcher);
                // The search's fork moved the state on to an attempt
                // beginning here (its copy goes on searching).
                if (node == automaton.m_pSearchFork)
                    state->Whole().begin = matcher.m_pos;
            }
        }
    } while (matcher.NextPosition());
    return outcome;
}

// Asks the existence DFA, built at the first run that can use it, about the
// host's text; with MATCH, *resume is where the full run may begin. A text
// shorter than the pattern's minimum length is refused at once by the full
// run, without the DFA.
CExistenceDfa::Answer AskDfa(const CAutomaton &automaton, CRunCache &cache, const char16_t *text, size_t length,
                             bool exact, const char16_t **resume) {
    *resume = text;
    if (length < static_cast<size_t>(automaton.m_startMinLen))
        return CExistenceDfa::DECLINED;
    CExistenceDfa *&dfa = exact ? cache.dfa : cache.foldedDfa;
    bool &tried = exact ? cache.dfaTried : cache.foldedDfaTried;
    if (!tried) {
        tried = true;
        dfa = exact ? CExistenceDfa::Create(cache.program, cache.finder, nullptr)
                    : CExistenceDfa::Create(cache.program, cache.foldedFinder, &cache.folded);
    }
    return dfa ? dfa->Run(text, length, resume) : CExistenceDfa::DECLINED;
}

// The backtracker's answer for the copied text from position from on, or
// GAVE_UP where the breadth-first matcher must answer: past the budget, for
// a text longer than its 32-bit positions, or when a test forces it.
CBacktracker::Result Backtrack(const CAutomaton &automaton, CRunCache &cache, size_t length, size_t from,
                               bool exact, bool pastLineFeeds) {
    if (ForcedEngineOfThread() == Engine::BREADTH_FIRST || length >= UINT32_MAX)
        return CBacktracker::GAVE_UP;
    SearchInput input = {automaton.m_pText, length, from, exact ? &cache.finder : &cache.foldedFinder,
                         exact ? nullptr : &cache.folded, pastLineFeeds};
    bool sparse = ForcedEngineOfThread() == Engine::SPARSE ||
                  (ForcedEngineOfThread() == Engine::AUTOMATIC && !CBacktracker::FitsBitset(cache.program, input));
    LastEngineOfThread() = sparse ? Engine::SPARSE : Engine::BITSET;
    return cache.backtracker.Search(cache.program, input, sparse, cache.slots.Data());
}

// Allocates the capture pairs of a successful run (a pattern without groups
// gets an array of none).
void AllocateCaptures(CAutomaton &automaton) {
    automaton.m_pCaptures = static_cast<CapturePair *>(MemAlloc(sizeof(CapturePair) * size_t(automaton.m_ct_parens)));
}

// Stores the winner's groups, given as offsets into the copied text.
void StoreSlots(CAutomaton &automaton, const uint32_t *slots) {
    AllocateCaptures(automaton);
    auto at = [&automaton](uint32_t offset) { return offset == kUnset ? nullptr : automaton.m_pText + offset; };
    for (int32_t i = 0; i < automaton.m_ct_parens; ++i)
        automaton.StoreCapture(i, at(slots[2 * i + 2]), at(slots[2 * i + 3]));
}

// Runs the breadth-first matcher over the copied text from position from
// on; true when it accepted, with the whole match's span and, with
// storeGroups, the winner's groups stored.
bool RunBreadthFirst(CAutomaton &automaton, CRunCache &cache, size_t length, size_t from, bool exact,
                     bool pastLineFeeds, bool storeGroups, MatchSpan &whole) {
    LastEngineOfThread() = Engine::BREADTH_FIRST;
    CMatcher matcher;
    try {
        matcher.Start(automaton, cache, automaton.m_pText, length, from, !exact);
        if (Run(matcher, automaton, exact ? cache.finder : cache.foldedFinder, pastLineFeeds) == NOT_ACCEPTED) {
            matcher.Clear();
            return false;
        }
        const CState *winner = matcher.m_stateList;
        whole = {size_t(winner->Whole().begin - automaton.m_pText), size_t(winner->Whole().end - automaton.m_pText),
                 true};
        if (storeGroups) {
            AllocateCaptures(automaton);
            for (int32_t i = 0; i < automaton.m_ct_parens; ++i)
                automaton.StoreCapture(i, winner->GetParenBegin(i), winner->GetParenEnd(i));
        }
        matcher.Clear();
        return true;
    } catch (...) {
        matcher.Clear();
        throw;
    }
}

// Screens the host's text, copies it and runs an engine over the copy;
// true when a match was found and its groups stored, with the whole match's
// span where the engine that answered knows it.
bool Search(CAutomaton &automaton, CRunCache &cache, const MatchRequest &request, MatchSpan &whole) {
    const int32_t groups = automaton.m_ct_parens;
    const char16_t *const text = request.text;
    const size_t length = request.length;
    // Under Ignore Case the remembered fold decides equality: the engines
    // and the DFA compare through it. A forced engine (tests) answers every
    // text itself, without the screens.
    const bool exact = !request.ignoreCase;
    const bool screening = ForcedEngineOfThread() == Engine::AUTOMATIC;
    if (!exact)
        cache.UpdateFolded();
    // A text without the required character is answered before it is copied.
    if (screening && !HoldsRequiredChar(cache, text + request.from, length - request.from, exact))
        return false;
    // The DFA reads the host's text, so that a text without a match is never
    // copied. Where the DFA saw no attempt under way, the engines may begin
    // with the search alone: from resume on.
    // It reads from the text's start up to the first line feed only.
    const char16_t *resume = text + request.from;
    CExistenceDfa::Answer answer = CExistenceDfa::DECLINED;
    if (screening && cache.AsksDfa(groups) && request.from == 0 && !request.pastLineFeeds)
        answer = AskDfa(automaton, cache, text, length, exact, &resume);
    if (answer == CExistenceDfa::NO_MATCH) {
        cache.LearnDfaUse(true);
        return false;
    }
    automaton.m_pText = MemStrDup(text, length);
    // Without groups the DFA's yes is the whole answer.
    if (answer == CExistenceDfa::MATCH && groups == 0) {
        AllocateCaptures(automaton);
        return true;
    }
    const size_t from = size_t(resume - text);
    const uint32_t *slots = cache.slots.Data();
    switch (Backtrack(automaton, cache, length, from, exact, request.pastLineFeeds)) {
    case CBacktracker::NO_MATCH:
        cache.LearnDfaUse(true);
        return false;
    case CBacktracker::MATCH:
        // The DFA's pass costs a few times less per character than trying
        // the starts before the match.
        cache.LearnDfaUse(8 * uint64_t(slots[0]) > slots[1]);
        whole = {slots[0], slots[1], true};
        StoreSlots(automaton, slots);
        return true;
    case CBacktracker::GAVE_UP:
        break;
    }
    return RunBreadthFirst(automaton, cache, length, from, exact, request.pastLineFeeds, true, whole);
}

// The whole match of a run that the DFA answered (a pattern without groups,
// from position 0, up to the first line feed): the engines find it again in
// the copy of the text, without the screens.
MatchSpan LocateWhole(CAutomaton &automaton, CRunCache &cache, size_t length, bool exact) {
    const uint32_t *slots = cache.slots.Data();
    CBacktracker::Result result = Backtrack(automaton, cache, length, 0, exact, false);
    RE_CHECK(result != CBacktracker::NO_MATCH);
    if (result == CBacktracker::MATCH)
        return {slots[0], slots[1], true};
    MatchSpan whole = {};
    RE_CHECK(RunBreadthFirst(automaton, cache, length, 0, exact, false, false, whole));
    return whole;
}

}  // namespace

tagREE_RETCODE CPattern::Spans(REX_SPAN *spans, int count) {
    if (!m_automaton.m_matched)
        return REE_NOMATCH;
    if (!m_whole.known) {
        const bool exact = !m_lastIgnoreCase;
        if (!exact)
            m_pRunCache->UpdateFolded();
        m_whole = LocateWhole(m_automaton, *m_pRunCache, m_textLength, exact);
    }
    const char16_t *text = m_automaton.m_pText;
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            spans[0] = {m_whole.begin, m_whole.end};
        } else if (i <= m_automaton.m_ct_parens && m_automaton.m_pCaptures[i - 1].begin) {
            const CapturePair &pair = m_automaton.m_pCaptures[i - 1];
            spans[i] = {size_t(pair.begin - text), size_t(pair.end - text)};
        } else {
            spans[i] = {REX_UNSET, REX_UNSET};
        }
    }
    return REE_OK;
}

tagREE_RETCODE CPattern::Match(const char16_t *text) {
    return Match(MatchRequest{text, WStrLen(text), 0, (options & RE_OPT_IGNORECASE) != 0, false});
}

tagREE_RETCODE CPattern::Match(const MatchRequest &request) {
    // The previous results go first, so that a failed run leaves none.
    m_automaton.ReleaseResults();
    if (!m_pRunCache)
        m_pRunCache = CRunCache::Create(m_automaton);
    m_whole = {};
    m_textLength = request.length;
    m_lastIgnoreCase = request.ignoreCase;
    if (request.from > request.length)
        return REE_NOMATCH;
    if (!Search(m_automaton, *m_pRunCache, request, m_whole)) {
        m_automaton.ReleaseResults();
        return REE_NOMATCH;
    }
    // A host free that threw makes the call fail: no results from it.
    m_automaton.m_matched = HostFreeFailed() ? 0 : 1;
    return REE_MATCH;
}
