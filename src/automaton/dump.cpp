// The automaton dump: a text for people, written piece by piece through the
// host's printf-style dump callback. Every node's line names its class from
// one table; only the nodes that print a value add to it. Iterative over the
// table, whatever its size. Tested in tests/automaton and, as golden dumps, tests/compile.
#include "automaton/automaton.h"
#include "util/diagnostics.h"

namespace {

// One character of a value: printable as itself, named controls, the rest
// as \xHHHH.
void DumpChar(Dumper dumper, char16_t c) {
    if (c >= 0x20) {
        dumper("%C", static_cast<int>(c));
        return;
    }
    switch (c) {
    case 7: dumper("\\a"); break;
    case 9: dumper("\\t"); break;
    case 10: dumper("\\n"); break;
    case 11: dumper("\\v"); break;
    case 13: dumper("\\r"); break;
    case 27: dumper("\\e"); break;
    default: dumper("\\x%04X", static_cast<int>(c)); break;
    }
}

int IndexOf(const CNode *node) {
    return node ? node->m_index : 0;
}

// The first piece behind the header, indexed by NodeClass: the class name
// and the line end, and for a character or a fork the start of its value
// line (a fork's takes the number of its alternate branch).
const char *const kClassParts[] = {
    "CAnyNode\n",     "CBolNode\n",      "CEolNode\n",  "CJoinNode\n",
    "CCharNode\n\tValue: '", "CLitsNode\n",  "CInclSetNode\n", "CExclSetNode\n",
    "COpenNode\n",    "CCloseNode\n",    "CForkNode\n\tAlternate branch: %02d\t",
};
static_assert(sizeof kClassParts / sizeof kClassParts[0] == size_t(NodeClass::Fork) + 1, "a part for every class");

void DumpParenId(Dumper dumper, int16_t id) {
    dumper("\tParenthesis id.: %d\n", static_cast<int>(id));
}

const char *ForkTypeName(int32_t type) {
    switch (type) {
    case LOOP_NEXT: return "LOOP_NEXT";
    case LOOP_ALT: return "LOOP_ALT";
    default: return "LOOP_NONE";
    }
}

}  // namespace

void CAutomaton::Dump(Dumper dumper) const {
    dumper("Automaton flags: ");
    bool ignoreCase = m_options & RE_OPT_IGNORECASE;
    if (ignoreCase)
        dumper("Ignore Case");
    if (m_options & RE_OPT_EXACTMATCH) {
        if (ignoreCase)
            dumper(", ");
        dumper("Exact Match");
    }
    if (!(m_options & (RE_OPT_IGNORECASE | RE_OPT_EXACTMATCH)))
        dumper("Default");
    dumper("\t  Start Node: %02d\n\n", IndexOf(m_nodes.GetStart()));
    m_nodes.Dump(dumper);
}

void CNodeTable::Dump(Dumper dumper) const {
    for (uint32_t i = 0; i < m_count; ++i)
        m_ppNodes[i]->Dump(dumper);
}

void CNode::Dump(Dumper dumper) const {
    RE_CHECK(dumper);
    dumper("Node: %02d,  Next: %02d,  Min. Target Length: %d,  Type: ", m_index,
           IndexOf(m_pNext), m_minLen);
    const char *part = kClassParts[static_cast<size_t>(m_class)];
    if (m_class == NodeClass::Fork)
        dumper(part, IndexOf(static_cast<const CForkNode *>(this)->m_pAlt));
    else
        dumper(part);
}

void CStringNode::Dump(Dumper dumper) const {
    CNode::Dump(dumper);
    if (!m_pStr) {
        dumper("\tValue: (NULL)\n");
        return;
    }
    dumper("\tValue: \"");
    for (const char16_t *p = m_pStr; *p; ++p)
        DumpChar(dumper, *p);
    dumper("\"\n");
}

void CCharNode::Dump(Dumper dumper) const {
    CNode::Dump(dumper);
    DumpChar(dumper, m_ch);
    dumper("'\n");
}

void COpenNode::Dump(Dumper dumper) const {
    CNode::Dump(dumper);
    DumpParenId(dumper, m_parenId);
}

void CCloseNode::Dump(Dumper dumper) const {
    CNode::Dump(dumper);
    DumpParenId(dumper, m_parenId);
}

void CForkNode::Dump(Dumper dumper) const {
    CNode::Dump(dumper);
    dumper("Fork Type: %s\n", ForkTypeName(m_forkType));
}
