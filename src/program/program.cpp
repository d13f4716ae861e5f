// Lowering an automaton to its flat program; see program.h. One walk over
// the graph numbers the reachable nodes; the instructions, the sets and the
// marks are then made from that numbering.
#include "program/program.h"

#include "util/diagnostics.h"
#include "util/wstr.h"

namespace {

uint32_t HashString(const char16_t *s) {
    uint32_t hash = 2166136261u;
    for (; *s; ++s)
        hash = (hash ^ *s) * 16777619u;
    return hash;
}

bool SameString(const char16_t *a, const char16_t *b) {
    for (; *a == *b; ++a, ++b)
        if (!*a)
            return true;
    return false;
}

// Open addressing over the set numbers made so far, keyed by member string.
class SetIndex {
public:
    explicit SetIndex(uint32_t setNodes) {
        uint32_t capacity = 16;
        while (capacity < 2 * setNodes)
            capacity *= 2;
        uint32_t *slots = m_slots.Extend(capacity);
        for (uint32_t i = 0; i < capacity; ++i)
            slots[i] = kFree;
        m_mask = capacity - 1;
    }
    // The slot for members: holding its set number, or kFree.
    uint32_t &Find(const char16_t *members, uint32_t hash, const GrowArray<const char16_t *> &strings) {
        for (uint32_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            uint32_t &slot = m_slots[i];
            if (slot == kFree || SameString(strings[slot], members))
                return slot;
        }
    }
    static constexpr uint32_t kFree = UINT32_MAX;

private:
    GrowArray<uint32_t> m_slots;
    uint32_t m_mask = 0;
};

Op OpOf(NodeClass cls) {
    switch (cls) {
    case NodeClass::Any: return Op::Any;
    case NodeClass::Bol: return Op::Bol;
    case NodeClass::Eol: return Op::Eol;
    case NodeClass::Char: return Op::Char;
    case NodeClass::Lits: return Op::Lits;
    case NodeClass::InclSet: return Op::Set;
    case NodeClass::ExclSet: return Op::NotSet;
    case NodeClass::Open: return Op::Open;
    case NodeClass::Close: return Op::Close;
    case NodeClass::Fork: return Op::Fork;
    case NodeClass::Join: break;
    }
    // The final pass routes every way past the joins; a graph that still
    // leads into one is broken, as a run that met it would report.
    RaiseInternal(REE_INTERNAL, "DoMatch() called for CJoinNode");
}

}  // namespace

void CProgram::Lower(const CAutomaton &automaton) {
    const CNodeTable &nodes = automaton.m_nodes;
    m_ct_parens = automaton.m_ct_parens;

    // Number the reachable nodes in depth-first order, next before alt.
    uint32_t *numbers = m_instOfNode.Extend(size_t(nodes.GetCount()) + 1);  // 0: not reached
    for (uint32_t i = 0; i <= nodes.GetCount(); ++i)
        numbers[i] = 0;
    GrowArray<const CNode *> order;  // by instruction
    order.Push(nullptr);             // instruction 0: acceptance
    GrowArray<const CNode *> todo;
    uint32_t setNodes = 0;
    todo.Push(nodes.GetStart());
    while (todo.Size() > 0) {
        const CNode *node = todo.Pop();
        if (!node || numbers[node->m_index])
            continue;
        numbers[node->m_index] = static_cast<uint32_t>(order.Size());
        order.Push(node);
        if (node->m_class == NodeClass::InclSet || node->m_class == NodeClass::ExclSet)
            ++setNodes;
        if (node->m_class == NodeClass::Fork)
            todo.Push(static_cast<const CForkNode *>(node)->m_pAlt);
        todo.Push(node->m_pNext);
    }
    auto numberOf = [numbers](const CNode *node) { return node ? numbers[node->m_index] : 0u; };

    CCharSetBuilder builder;
    SetIndex setIndex(setNodes);
    Inst *insts = m_insts.Extend(order.Size());
    insts[0] = Inst{Op::Match, false, 0, 0, 0, 0};
    for (uint32_t i = 1; i < order.Size(); ++i) {
        const CNode *node = order[i];
        Inst inst = {OpOf(node->m_class), false, 0, numberOf(node->m_pNext), 0, node->m_minLen};
        switch (node->m_class) {
        case NodeClass::Char:
            inst.arg = static_cast<const CCharNode *>(node)->m_ch;
            break;
        case NodeClass::Lits: {
            const CLitsNode *lits = static_cast<const CLitsNode *>(node);
            inst.arg = static_cast<uint16_t>(lits->m_length);
            inst.alt = static_cast<uint32_t>(m_literals.Size());
            m_literals.Push(lits->m_pStr);
            break;
        }
        case NodeClass::InclSet:
        case NodeClass::ExclSet: {
            const char16_t *members = static_cast<const CStringNode *>(node)->m_pStr;
            uint32_t hash = HashString(members);
            uint32_t &slot = setIndex.Find(members, hash, m_setMembers);
            if (slot == SetIndex::kFree) {
                m_sets.Push(MakeCharSet(members, m_ranges, builder));
                m_setMembers.Push(members);
                slot = static_cast<uint32_t>(m_sets.Size() - 1);
            }
            inst.alt = slot;
            break;
        }
        case NodeClass::Open:
            inst.arg = static_cast<uint16_t>(static_cast<const COpenNode *>(node)->m_parenId);
            break;
        case NodeClass::Close:
            inst.arg = static_cast<uint16_t>(static_cast<const CCloseNode *>(node)->m_parenId);
            break;
        case NodeClass::Fork:
            inst.alt = numberOf(static_cast<const CForkNode *>(node)->m_pAlt);
            break;
        default:
            break;
        }
        m_insts[i] = inst;
    }
    uint32_t *guards = m_exitGuard.Extend(m_insts.Size());
    for (uint32_t i = 0; i < m_insts.Size(); ++i) {
        Inst &inst = m_insts[i];
        guards[i] = 0;
        if (inst.op != Op::Fork || inst.next == 0)
            continue;
        const Inst &body = m_insts[inst.next];
        inst.greedyLoop = TakesOneCharacter(body.op) && body.next == i;
        if (!inst.greedyLoop)
            continue;
        uint32_t out = inst.alt;
        while (out != 0 && (m_insts[out].op == Op::Open || m_insts[out].op == Op::Close))
            out = m_insts[out].next;
        if (out != 0 && (TakesOneCharacter(m_insts[out].op) || m_insts[out].op == Op::Lits))
            guards[i] = out;
    }

    m_start = numberOf(nodes.GetStart());
    m_entry = m_start;
    if (const CForkNode *search = automaton.m_pSearchFork) {
        m_searchFork = numberOf(search);
        m_searchStep = numberOf(search->m_pAlt);
        m_entry = numberOf(search->m_pNext);
    }
    AssignMarks();
}

void CProgram::AssignMarks() {
    uint32_t size = Size();
    uint32_t *ways = m_markSlot.Extend(size);  // ways in, then the slot
    for (uint32_t i = 0; i < size; ++i)
        ways[i] = 0;
    for (uint32_t i = 1; i < size; ++i) {
        const Inst &inst = m_insts[i];
        if (i == m_searchFork || i == m_searchStep)
            continue;  // the search's start counts as one way into the entry
        ++ways[inst.next];
        if (inst.op == Op::Fork)
            ++ways[inst.alt];
    }
    ++ways[m_entry];
    // A greedy loop marks every position its scan covers, so it has a slot
    // even with one way in.
    for (uint32_t i = 0; i < size; ++i)
        ways[i] = i != 0 && (ways[i] >= 2 || m_insts[i].greedyLoop) ? m_markCount++ : kNoMark;
}
