// Atoms: literal runs, single characters, anchors, the any character,
// class escapes and bracket sets; groups are the parser's (parser.cpp).
// Tested in tests/compile (golden dumps, pattern errors) and tests/hostile.
#include <cstdint>
#include <cstdio>

#include "compile/compile_state.h"
#include "compile/node_builder.h"
#include "compile/parser.h"
#include "util/diagnostics.h"
#include "util/memory.h"
#include "regexp_utf8.hpp"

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

[[noreturn]] void RaiseUnexpected(char16_t c) {
    // The character in UTF-8, a lone surrogate in the codec's lossless form.
    char message[80];
    const regexp::Utf8Char utf8 = regexp::encode_utf8_char(&c, 1, 0);
    snprintf(message, sizeof message, "Unexpected character: '%.*s' found (missing escape?)", int(utf8.length),
             utf8.bytes);
    RaiseError(REE_UNEXPECTED, message);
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

bool ParseAtom(CCompState &state, CAutomaton &automaton) {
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
        return false;
    } else if (CCompState::Plays(c, SC_ESCAPE)) {
        ParseClassEscape(state, automaton);
    } else if (CCompState::Plays(c, SC_SETOPEN)) {
        ParseBracketSet(state, automaton);
    } else {
        RaiseUnexpected(c);
    }
    return true;
}
