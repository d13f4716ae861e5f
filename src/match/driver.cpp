// The match run: breadth-first over text positions, depth-first in priority
// order within a position. The first state of the live-state list is the
// most preferred way of matching; the run ends as soon as it accepts, and a
// state that accepts behind it is kept (with everything behind it cut away)
// until the states ahead of it have failed or one of them accepts. The
// winner's capture pairs are stored into the automaton, pointing into its
// own copy of the text.
// Without Ignore Case three shortcuts keep every result as it is: a text
// without the required character, and then one that the existence DFA
// finds without a match, are answered before the text is copied, and a
// match is run from where the DFA saw no attempt under way; and the
// first-character filter skips the positions where no attempt can begin.
#include "automaton/automaton.h"
#include "automaton/first_chars.h"
#include "match/existence_dfa.h"
#include "automaton/required_char.h"
#include "match/matcher.h"
#include "util/library_state.h"
#include "util/memory.h"
#include "util/wstr.h"

namespace {

enum Outcome { NOT_ACCEPTED = 0, ACCEPTED_BEHIND = 1, FIRST_ACCEPTED = 2 };

// When the search prefix's state is the only live state, no attempt is
// under way: move it to the next position where a match can begin (or the
// line feed where the search ends). Only without Ignore Case, so that the
// host's foldcase sees exactly the calls an unfiltered run makes.
void SkipToCandidate(CMatcher &matcher, const CAutomaton &automaton, CCandidateScanner &scanner) {
    CState *state = matcher.m_stateList;
    if (state->m_nextState || state->m_node != automaton.m_pSearchFork)
        return;
    const char16_t *p = scanner.Next(matcher.m_pos);
    state->m_pos = p;
    matcher.m_pos = p;
}

// False when the text lacks the automaton's required character, so that no
// run can match. Only without Ignore Case: foldcase decides equality then.
bool HoldsRequiredChar(CAutomaton &automaton, const char16_t *text, size_t length) {
    if (automaton.m_requiredChar == kRequiredCharUnknown)
        automaton.m_requiredChar = FindRequiredChar(automaton.m_nodes);
    if (automaton.m_requiredChar == kNoRequiredChar || (options & RE_OPT_IGNORECASE))
        return true;
    const char16_t *end = text + length;
    return WStrFind(text, end, static_cast<char16_t>(automaton.m_requiredChar)) != end;
}

Outcome Run(CMatcher &matcher, const CAutomaton &automaton) {
    Outcome outcome = NOT_ACCEPTED;
    bool filtering = automaton.m_pFirstChars && !(options & RE_OPT_IGNORECASE);
    const CForkNode *searchFork = filtering ? automaton.m_pSearchFork : nullptr;
    CCandidateScanner scanner(automaton.m_pFirstChars, automaton.m_firstChar, matcher.m_text,
                              matcher.m_text + matcher.m_len);
    do {
        if (filtering)
            SkipToCandidate(matcher, automaton, scanner);
        ptrdiff_t rest = matcher.Rest();
        while (!matcher.m_curStates->IsEmpty()) {
            CState *state = matcher.m_curStates->Pop();
            matcher.m_curState = state;
            CNode *node = state->m_node;
            if (!node) {
                if (state == matcher.m_stateList)
                    return FIRST_ACCEPTED;
                outcome = ACCEPTED_BEHIND;
                state->m_pos = nullptr;
                matcher.CutBehind(state);
            } else if (!matcher.FirstArrival(node) || node->m_minLen > rest) {
                matcher.Destroy(state);
            } else if (node == searchFork && !CFirstChars::Contains(automaton.m_pFirstChars, *matcher.m_pos)) {
                // An attempt from here would die at its first character, and
                // the search state is the last of the list: only its step
                // over the character remains.
                state->SetNode(searchFork->m_pAlt);
                matcher.Push(state);
            } else {
                node->DoMatch(matcher);
            }
        }
    } while (matcher.NextPosition());
    return outcome;
}

// Asks the existence DFA, built at the first run that can use it, about the
// host's text: false when it has no match, else *resume is where the full
// run may begin. A text shorter than the pattern's minimum length is refused
// at once by the full run, without the DFA.
bool MayMatch(CAutomaton &automaton, const char16_t *text, size_t length, const char16_t **resume) {
    *resume = text;
    if ((options & RE_OPT_IGNORECASE) || length < static_cast<size_t>(automaton.m_startMinLen))
        return true;
    if (!automaton.m_dfaTried) {
        automaton.m_dfaTried = true;
        automaton.m_pDfa = CExistenceDfa::Create(automaton);
    }
    return !automaton.m_pDfa || automaton.m_pDfa->Run(text, length, resume) != CExistenceDfa::NO_MATCH;
}

}  // namespace

tagREE_RETCODE CAutomaton::Match(const char16_t *text) {
    // The previous results go first, so that a failed copy leaves none.
    m_matched = 0;
    char16_t *previousText = m_pText;
    m_pText = nullptr;
    MemFree(previousText);
    CapturePair *previousCaptures = m_pCaptures;
    m_pCaptures = nullptr;
    MemFree(previousCaptures);
    size_t length = WStrLen(text);
    // A text without the required character is answered before it is copied.
    if (!HoldsRequiredChar(*this, text, length))
        return REE_NOMATCH;
    // The DFA reads the host's text, so that a text without a match is never
    // copied: a run without a match would release the copy again.
    const char16_t *resume;
    if (!MayMatch(*this, text, length, &resume))
        return REE_NOMATCH;
    m_pText = MemStrDup(text, length);

    CMatcher matcher;
    try {
        matcher.Start(m_pText, length, *this);
        // Where the DFA saw no attempt under way, the full run stands with
        // the search state alone too: it begins there.
        const char16_t *start = m_pText + (resume - text);
        matcher.m_stateList->m_pos = start;
        matcher.m_pos = start;
        if (Run(matcher, *this) == NOT_ACCEPTED) {
            char16_t *copy = m_pText;
            m_pText = nullptr;
            MemFree(copy);
            matcher.Clear();
            return REE_NOMATCH;
        }
        const CState *winner = matcher.m_stateList;
        m_pCaptures = static_cast<CapturePair *>(MemAlloc(sizeof(CapturePair) * size_t(m_ct_parens)));
        for (int32_t i = 0; i < m_ct_parens; ++i)
            StoreCapture(i, winner->GetParenBegin(i), winner->GetParenEnd(i));
        m_matched = 1;
        matcher.Clear();
        // A host free that threw makes the call fail: no results from it.
        if (HostFreeFailed())
            m_matched = 0;
        return REE_MATCH;
    } catch (...) {
        m_matched = 0;
        matcher.Clear();
        throw;
    }
}
