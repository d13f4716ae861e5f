// What each node does with the match state that stands on it: move it on
// past the characters it consumes (the state rests in the list until the run
// reaches its new position), pass it on at the same position (pushed back on
// the stack), or refuse it (destroyed). Tested through the breadth-first
// matcher (tests/match, tests/differential).
#include "automaton/nodes.h"
#include "engines/breadth_first.h"
#include "util/diagnostics.h"

namespace {

void MoveOn(CMatcher &matcher, const CNode &node, int32_t count) {
    CState *state = matcher.m_curState;
    state->Advance(count);
    state->SetNode(node.m_pNext);
}

void PassOn(CMatcher &matcher, const CNode &node) {
    CState *state = matcher.m_curState;
    state->SetNode(node.m_pNext);
    matcher.Push(state);
}

// Moves the state on by count characters when matched, else refuses it.
void Consume(CMatcher &matcher, const CNode &node, bool matched, int32_t count) {
    if (matched)
        MoveOn(matcher, node, count);
    else
        matcher.Refuse();
}

}  // namespace

// A consuming node compares as its instruction of the program does (exactly,
// or through the remembered fold under Ignore Case); the minimum lengths
// keep every comparison inside the text.
void CAnyNode::DoMatch(CMatcher &matcher) {
    Consume(matcher, *this, matcher.Takes(*this), 1);
}

void CCharNode::DoMatch(CMatcher &matcher) {
    Consume(matcher, *this, matcher.Takes(*this), 1);
}

void CLitsNode::DoMatch(CMatcher &matcher) {
    Consume(matcher, *this, matcher.Takes(*this), m_length);
}

void CInclSetNode::DoMatch(CMatcher &matcher) {
    Consume(matcher, *this, matcher.Takes(*this), 1);
}

void CExclSetNode::DoMatch(CMatcher &matcher) {
    Consume(matcher, *this, matcher.Takes(*this), 1);
}

void CBolNode::DoMatch(CMatcher &matcher) {
    if (matcher.m_pos == matcher.m_text)
        PassOn(matcher, *this);
    else
        matcher.Refuse();
}

void CEolNode::DoMatch(CMatcher &matcher) {
    if (matcher.Rest() == 0 && matcher.m_atTextEnd)
        PassOn(matcher, *this);
    else
        matcher.Refuse();
}

void COpenNode::DoMatch(CMatcher &matcher) {
    matcher.m_curState->SetParen(m_parenId, matcher.m_pos, nullptr);
    PassOn(matcher, *this);
}

void CCloseNode::DoMatch(CMatcher &matcher) {
    matcher.m_curState->SetParen(m_parenId, nullptr, matcher.m_pos);
    PassOn(matcher, *this);
}

void CForkNode::DoMatch(CMatcher &matcher) {
    CState *state = matcher.m_curState;
    state->SetNode(m_pNext);
    CState *copy = matcher.CopyBehind(*state);
    copy->SetNode(m_pAlt);
    matcher.Push(copy);
    matcher.Push(state);
}

void CJoinNode::DoMatch(CMatcher &) {
    RaiseInternal(REE_INTERNAL, "DoMatch() called for CJoinNode");
}
