// The compile driver and the parser's nesting: alternatives, sequences and
// groups, anchoring and the final pass. Atoms are in atom.cpp, repetition in
// repetition.cpp, set bodies in bracket_set.cpp. Tested in tests/compile
// (golden dumps, pattern errors, allocation failures) and tests/hostile (the
// deepest nests on a small thread stack).
#include "compile/parser.h"

#include "compile/compile_state.h"
#include "compile/limits.h"
#include "compile/node_builder.h"
#include "compile/repetition.h"
#include "util/diagnostics.h"
#include "util/grow_array.h"

namespace {

// One level of nesting: the alternation inside a group (or the whole
// pattern), the sequence being parsed in it and that sequence's current
// item. The levels hold what the frames of a recursive descent would hold:
// the innermost is last, and only it changes until its group closes.
struct ParseLevel {
    COpenNode *open;   // the group's opening node; null for the whole pattern
    CNode *left;       // the choice among the alternatives so far
    CJoinNode *join;   // the alternatives' common exit; null before the first '|'
    CNode *first;      // the current sequence's entry; null while it is empty
    CNode *prev;       // the exit of the sequence before its current item
    CRepetition item;  // the current item
};

class CParser {
public:
    CParser(CCompState &state, CAutomaton &automaton)
        : m_state(state), m_automaton(automaton), m_nodes(automaton.m_nodes) {}

    // Parses alternatives up to the pattern's end or a ')' outside every
    // group, into the registers.
    void Run();

private:
    ParseLevel &Innermost() { return m_levels[m_levels.Size() - 1]; }
    void OpenLevel(COpenNode *open);
    void BeginSequence(ParseLevel &level);
    bool AtSequenceEnd() const;
    // Adds the sequence that just ended to the level's alternation and
    // reads a following '|'; true when the alternation is complete.
    bool EndSequence(ParseLevel &level);
    void OpenGroup();
    void CloseGroup(const ParseLevel &level);
    // Parses copies of the innermost item's atom until the item is complete
    // or a copy is a group, whose level is then open.
    void ParseCopies();
    // Hands the copy parsed last to the innermost item; true when another
    // is wanted. A complete item is linked into its sequence.
    bool CopyParsed();

    CCompState &m_state;
    CAutomaton &m_automaton;
    CNodeTable &m_nodes;
    // The whole pattern's first, the innermost last. Eight levels (960
    // bytes) hold most patterns in a block that the C library's allocator
    // serves from its small-block cache: a compile of a short pattern.
    GrowArray<ParseLevel, 8> m_levels;
};

void CParser::Run() {
    OpenLevel(nullptr);
    for (;;) {
        ParseLevel &level = Innermost();
        if (!AtSequenceEnd()) {
            level.prev = m_nodes.GetExit();
            level.item.Begin(m_state, m_automaton);
            ParseCopies();
        } else if (EndSequence(level)) {
            if (!level.open)
                return;
            CloseGroup(level);
            m_levels.Pop();
            if (CopyParsed())
                ParseCopies();
        }
    }
}

void CParser::OpenLevel(COpenNode *open) {
    ParseLevel &level = *m_levels.Extend(1);
    level.open = open;
    level.left = nullptr;
    level.join = nullptr;
    BeginSequence(level);
}

void CParser::BeginSequence(ParseLevel &level) {
    m_nodes.SetExit(nullptr);
    level.first = nullptr;
}

bool CParser::AtSequenceEnd() const {
    return m_state.LookAhead() == 0 || m_state.LookAheadIs(SC_ALTERNATE) || m_state.LookAheadIs(SC_CLOSE);
}

bool CParser::EndSequence(ParseLevel &level) {
    m_nodes.SetEntry(level.first);
    if (!level.join) {
        if (!m_state.LookAheadIs(SC_ALTERNATE))
            return true;
        if (!m_nodes.GetEntry()) {
            level.join = AppendNode<CJoinNode>(m_automaton, false);
            level.left = level.join;
        } else {
            level.join = AppendNode<CJoinNode>(m_automaton, true);
            level.left = m_nodes.GetEntry();
        }
    } else {
        if (!m_nodes.GetEntry())
            m_nodes.SetEntry(level.join);
        else
            m_nodes.GetExit()->m_pNext = level.join;
        level.left = AppendNode<CForkNode>(m_automaton, false, level.left, m_nodes.GetEntry(), LOOP_NONE);
        if (!m_state.LookAheadIs(SC_ALTERNATE)) {
            m_nodes.SetExit(level.join);
            m_nodes.SetEntry(level.left);
            return true;
        }
    }
    m_state.Read();
    BeginSequence(level);
    return false;
}

void CParser::OpenGroup() {
    // The whole pattern's level is no group.
    if (m_state.m_parenCount == kMaxGroups || m_levels.Size() > size_t(kMaxGroupDepth))
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    int16_t id = m_state.m_parenCount++;
    OpenLevel(AppendNode<COpenNode>(m_automaton, false, id));
}

void CParser::CloseGroup(const ParseLevel &level) {
    if (!CCompState::Plays(m_state.Read(), SC_CLOSE))
        RaiseError(REE_PAREN, "Missing ')'");
    COpenNode *open = level.open;
    if (!m_nodes.GetEntry()) {
        open->m_pNext = AppendNode<CCloseNode>(m_automaton, false, open->m_parenId);
        m_nodes.SetExit(open->m_pNext);
    } else {
        open->m_pNext = m_nodes.GetEntry();
        m_nodes.SetExit(AppendNode<CCloseNode>(m_automaton, true, open->m_parenId));
    }
    m_nodes.SetEntry(open);
}

void CParser::ParseCopies() {
    do {
        if (!ParseAtom(m_state, m_automaton))
            return OpenGroup();
    } while (CopyParsed());
}

bool CParser::CopyParsed() {
    ParseLevel &level = Innermost();
    if (level.item.CopyParsed(m_state, m_automaton))
        return true;
    CNode *entry = m_nodes.GetEntry();
    if (!level.first) {
        RE_CHECK(entry != 0);
        level.first = entry;
    } else {
        level.prev->m_pNext = entry;
    }
    return false;
}

// The compile proper, from the state's cursor at the pattern's start.
void CompileFrom(CCompState &state, CAutomaton &automaton) {
    if (state.LookAhead() == 0)
        RaiseError(REE_EMPTYPATTERN, "empty regular expression");
    CNodeTable &nodes = automaton.m_nodes;

    CParser(state, automaton).Run();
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
