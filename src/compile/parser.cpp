// The parser and the compile driver: alternatives, sequences, atoms, groups
// and literal runs, anchoring and the final pass. Repetition is in
// repetition.cpp, set bodies in bracket_set.cpp. Tested in tests/compile
// (golden dumps, pattern errors) and tests/hostile.
#include "compile/parser.h"

#include <cstdint>
#include <cstdio>

#include "compile/compile_state.h"
#include "compile/limits.h"
#include "compile/node_builder.h"
#include "util/diagnostics.h"
#include "util/memory.h"
#include "regexp_utf8.hpp"

namespace {

// The compile proper, from the state's cursor at the pattern's start.
void CompileFrom(CCompState &state, CAutomaton &automaton) {
    if (state.LookAhead() == 0)
        RaiseError(REE_EMPTYPATTERN, "empty regular expression");
    CNodeTable &nodes = automaton.m_nodes;

    ParseAlternation(state, automaton);
    CNode *entry = nodes.GetEntry();
    if (!entry)
        RaiseError(REE_ILLEGAL, "illegal regular expression");
    nodes.SetStart(entry);

    if (automaton.m_options & RE_OPT_EXACTMATCH) {
        CNode *exit = nodes.GetExit();
        exit->m_pNext = AppendNode<CEolNode>(automaton, false);
    } else if (!entry->IsBol()) {
        // Search prefix: at each position try the pattern first, else step
        // over one character (never a line feed) and come back.
        CAnyNode *any = AppendNode<CAnyNode>(automaton, false);
        CForkNode *fork = AppendNode<CForkNode>(automaton, false, entry, any, LOOP_ALT);
        any->m_pNext = fork;
        nodes.SetStart(fork);
        automaton.m_pSearchFork = fork;
    }

    if (state.LookAheadIs(SC_CLOSE))
        RaiseError(REE_PAREN, "superfluous parenthesis in regular expression");
    RE_CHECK(state.LookAhead() == 0);
    automaton.m_ct_parens = state.m_parenCount;

    nodes.ResetMinLengths();
    automaton.m_startMinLen = nodes.GetStart()->MinTargetLength(1);
}

}  // namespace

void Compile(CAutomaton &automaton, const char16_t *pattern, size_t *errorOffset) {
    RE_CHECK(pattern);
    CCompState state;
    state.Reset(pattern);
    try {
        CompileFrom(state, automaton);
    } catch (tagREE_RETCODE code) {
        // Exhausted memory and failed checks have no place in the pattern.
        if (errorOffset && code != REE_NOMEMORY && code != REE_INTERNAL)
            *errorOffset = state.Offset();
        throw;
    }
}

void ParseAlternation(CCompState &state, CAutomaton &automaton) {
    CNodeTable &nodes = automaton.m_nodes;
    ParseSequence(state, automaton);
    if (!state.LookAheadIs(SC_ALTERNATE))
        return;

    // join is the common exit; left the choice among the alternatives so far.
    CNode *left;
    CJoinNode *join;
    if (!nodes.GetEntry()) {
        join = AppendNode<CJoinNode>(automaton, false);
        left = join;
    } else {
        join = AppendNode<CJoinNode>(automaton, true);
        left = nodes.GetEntry();
    }
    while (state.LookAheadIs(SC_ALTERNATE)) {
        state.Read();
        ParseSequence(state, automaton);
        if (!nodes.GetEntry())
            nodes.SetEntry(join);
        else
            nodes.GetExit()->m_pNext = join;
        left = AppendNode<CForkNode>(automaton, false, left, nodes.GetEntry(), LOOP_NONE);
    }
    nodes.SetExit(join);
    nodes.SetEntry(left);
}

void ParseSequence(CCompState &state, CAutomaton &automaton) {
    CNodeTable &nodes = automaton.m_nodes;
    nodes.SetExit(nullptr);
    CNode *first = nullptr;
    for (;;) {
        if (state.LookAhead() == 0 || state.LookAheadIs(SC_ALTERNATE) || state.LookAheadIs(SC_CLOSE)) {
            nodes.SetEntry(first);
            return;
        }
        CNode *prev = nodes.GetExit();
        ParseRepetition(state, automaton);
        CNode *entry = nodes.GetEntry();
        if (!first) {
            RE_CHECK(entry != 0);
            first = entry;
        } else {
            prev->m_pNext = entry;
        }
    }
}

namespace {

constexpr int kMaxRun = 32;

bool IsQuantifier(char16_t c) {
    return CCompState::Plays(c, SC_STAR) || CCompState::Plays(c, SC_PLUS) ||
           CCompState::Plays(c, SC_BOUNDOPEN) || CCompState::Plays(c, SC_QUESTION);
}

// Collects a run of literal characters from the atom's first character into
// run and returns how many were taken (0: *stop is the special character that
// begins some other atom, and the cursor is just behind it). With a count,
// the cursor stands behind the last character taken. A run ends at a special
// character, a class escape, the pattern's end, after kMaxRun characters, and
// in front of its last character when a quantifier follows. Character 0
// (from a hexadecimal escape) always stands alone: it would cut the string.
int CollectLiteralRun(CCompState &state, char16_t (&run)[kMaxRun + 1], char16_t *stop) {
    CompilePosition saved = state.Save();
    int count = 0;
    char16_t c = state.Read();
    for (;;) {
        if (c == 0)
            break;
        if (CCompState::Plays(c, SC_ESCAPE)) {
            TokenKind kind;
            const char16_t *escaped = state.ReadEscape(kind);
            if (kind != NODE_LIT) {
                state.Restore(saved);
                c = state.Read();
                break;
            }
            c = escaped[0];
            if (c == 0 && count > 0)
                break;
        } else if (!CCompState::Plays(c, SC_RANGE) && !CCompState::Plays(c, SC_SETCLOSE) &&
                   !CCompState::Plays(c, SC_BOUNDCLOSE) && IsSpecial(c)) {
            break;
        }
        run[count++] = c;
        if (IsQuantifier(state.LookAhead())) {
            if (count > 1)
                --count;
            else
                saved = state.Save();
            break;
        }
        saved = state.Save();
        if (c == 0 || count == kMaxRun)
            break;
        c = state.Read();
    }
    *stop = c;
    if (count > 0)
        state.Restore(saved);
    return count;
}

// Kept out of ParseAtom so that its message buffer does not sit in every
// level of a deeply nested pattern's stack.
[[noreturn]] __attribute__((noinline)) void RaiseUnexpected(char16_t c) {
    // The character in UTF-8, a lone surrogate in the codec's lossless form.
    char message[80];
    const regexp::Utf8Char utf8 = regexp::encode_utf8_char(&c, 1, 0);
    snprintf(message, sizeof message, "Unexpected character: '%.*s' found (missing escape?)", int(utf8.length),
             utf8.bytes);
    RaiseError(REE_UNEXPECTED, message);
}

void ParseGroup(CCompState &state, CAutomaton &automaton) {
    CNodeTable &nodes = automaton.m_nodes;
    if (state.m_parenCount == kMaxGroups || state.m_depth == kMaxGroupDepth)
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    int16_t id = state.m_parenCount++;
    COpenNode *open = AppendNode<COpenNode>(automaton, false, id);
    ++state.m_depth;
    ParseAlternation(state, automaton);
    --state.m_depth;
    if (!CCompState::Plays(state.Read(), SC_CLOSE))
        RaiseError(REE_PAREN, "Missing ')'");
    if (!nodes.GetEntry()) {
        open->m_pNext = AppendNode<CCloseNode>(automaton, false, id);
        nodes.SetExit(open->m_pNext);
    } else {
        open->m_pNext = nodes.GetEntry();
        nodes.SetExit(AppendNode<CCloseNode>(automaton, true, id));
    }
    nodes.SetEntry(open);
}

void ParseBracketSet(CCompState &state, CAutomaton &automaton) {
    bool negated = state.LookAheadIs(SC_BOL);
    if (negated)
        state.Read();
    CompilePosition body = state.Save();
    size_t size = ParseSet(state, nullptr);
    if (size > SIZE_MAX / sizeof(char16_t))
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    char16_t *members = static_cast<char16_t *>(MemAlloc(size * sizeof(char16_t)));
    state.Restore(body);
    ParseSet(state, members);
    if (negated)
        AppendStringAtom<CExclSetNode>(state, automaton, members);
    else
        AppendStringAtom<CInclSetNode>(state, automaton, members);
}

void ParseClassEscape(CCompState &state, CAutomaton &automaton) {
    TokenKind type;
    const char16_t *members = state.ReadEscape(type);
    RE_CHECK(type != NODE_LIT);
    char16_t *copy = MemStrDup(members);
    if (type == NODE_EXCL)
        AppendStringAtom<CExclSetNode>(state, automaton, copy);
    else
        AppendStringAtom<CInclSetNode>(state, automaton, copy);
}

template <typename T, typename... Args>
void AppendSimpleAtom(CAutomaton &automaton, Args &&...args) {
    T *node = AppendNode<T>(automaton, false, std::forward<Args>(args)...);
    automaton.m_nodes.SetEntry(node);
    automaton.m_nodes.SetExit(node);
}

}  // namespace

void ParseAtom(CCompState &state, CAutomaton &automaton) {
    char16_t c;
    char16_t run[kMaxRun + 1];
    int count = CollectLiteralRun(state, run, &c);
    if (count >= 2) {
        run[count] = 0;
        AppendStringAtom<CLitsNode>(state, automaton, MemStrDup(run));
    } else if (count == 1) {
        AppendSimpleAtom<CCharNode>(automaton, run[0]);
    } else if (CCompState::Plays(c, SC_BOL)) {
        AppendSimpleAtom<CBolNode>(automaton);
    } else if (CCompState::Plays(c, SC_EOL)) {
        AppendSimpleAtom<CEolNode>(automaton);
    } else if (CCompState::Plays(c, SC_ANY)) {
        AppendSimpleAtom<CAnyNode>(automaton);
    } else if (CCompState::Plays(c, SC_OPEN)) {
        ParseGroup(state, automaton);
    } else if (CCompState::Plays(c, SC_ESCAPE)) {
        ParseClassEscape(state, automaton);
    } else if (CCompState::Plays(c, SC_SETOPEN)) {
        ParseBracketSet(state, automaton);
    } else {
        RaiseUnexpected(c);
    }
}
