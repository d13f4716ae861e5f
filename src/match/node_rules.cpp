// What each node does with the match state that stands on it: move it on
// past the characters it consumes (the state rests in the list until the run
// reaches its new position), pass it on at the same position (pushed back on
// the stack), or refuse it (destroyed). Ignore Case is read from the options
// word at every comparison: a fallback for characters and literals; sets are
// tested through the program's sets (match/program.h), folded under Ignore
// Case.
#include "automaton/nodes.h"
#include "match/matcher.h"
#include "util/diagnostics.h"
#include "util/case_fold.h"
#include "util/library_state.h"
#include "util/wstr.h"

namespace {

bool IgnoringCase() {
    return (options & RE_OPT_IGNORECASE) != 0;
}

char16_t Fold(char16_t c) {
    return caseFold(c);
}

// 0 when text and literal agree after folding over n characters.
int FoldCompare(const char16_t *text, const char16_t *literal, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char16_t a = Fold(text[i]);
        char16_t b = Fold(literal[i]);
        if (a != b)
            return a - b;
        if (text[i] == 0)
            return 0;
    }
    return 0;
}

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

void CAnyNode::DoMatch(CMatcher &matcher) {
    char16_t c = *matcher.m_pos;
    Consume(matcher, *this, c != 0 && c != u'\n', 1);
}

namespace {

// With Ignore Case the pattern's character is folded first, then the text's.
bool FoldEqual(char16_t pattern, char16_t text) {
    char16_t folded = Fold(pattern);
    return folded == Fold(text);
}

}  // namespace

// Character 0 (from '\x0000') stands for no character of any text: it
// matches nothing, also when the host folds some character to 0.
void CCharNode::DoMatch(CMatcher &matcher) {
    char16_t c = *matcher.m_pos;
    Consume(matcher, *this, c == m_ch || (m_ch != 0 && IgnoringCase() && FoldEqual(m_ch, c)), 1);
}

void CLitsNode::DoMatch(CMatcher &matcher) {
    size_t n = static_cast<size_t>(m_length);
    const char16_t *text = matcher.m_pos;
    bool matched = WStrNCmp(text, m_pStr, n) == 0 || (IgnoringCase() && FoldCompare(text, m_pStr, n) == 0);
    Consume(matcher, *this, matched, static_cast<int32_t>(n));
}

// The program's instruction of a negated set takes what the set lacks.
void CInclSetNode::DoMatch(CMatcher &matcher) {
    Consume(matcher, *this, matcher.SetTakes(*this, *matcher.m_pos, IgnoringCase()), 1);
}

void CExclSetNode::DoMatch(CMatcher &matcher) {
    Consume(matcher, *this, matcher.SetTakes(*this, *matcher.m_pos, IgnoringCase()), 1);
}

void CBolNode::DoMatch(CMatcher &matcher) {
    if (matcher.m_pos == matcher.m_text)
        PassOn(matcher, *this);
    else
        matcher.Refuse();
}

void CEolNode::DoMatch(CMatcher &matcher) {
    if (*matcher.m_pos == 0)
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
