// The flat program of an automaton: the instructions that the engines other
// than the breadth-first matcher run, lowered once per handle from the final
// node graph (which stays what the dump and the minimum lengths come from).
// Tested through every engine (tests/match, tests/differential).
#ifndef REGEXP_PROGRAM_PROGRAM_H
#define REGEXP_PROGRAM_PROGRAM_H

#include <cstdint>

#include "automaton/automaton.h"
#include "program/char_set.h"
#include "util/grow_array.h"

enum class Op : uint8_t { Match, Any, Char, Lits, Set, NotSet, Bol, Eol, Open, Close, Fork };

struct Inst {
    Op op;
    // Fork only: next is a one-character body whose way on is this fork
    // again, and alt leads out. A depth-first run takes the body's
    // characters in one scan.
    bool greedyLoop;
    uint16_t arg;     // Char: the character; Lits: its length; Open, Close: the group
    uint32_t next;
    uint32_t alt;     // Fork: the second way; Set, NotSet: the set; Lits: the literal
    int32_t minLen;   // characters still needed to reach acceptance (the node's)
};

constexpr uint32_t kNoMark = UINT32_MAX;

// The nodes that the start reaches become instructions in one array, in
// depth-first order (a node's first way on right behind it); successors are
// indices, and instruction 0 is acceptance (a null successor). A literal run
// stays one instruction; every set becomes a CharSet, and copies of one
// member string share it. The search prefix stays in the program for the
// breadth-first matcher; the other engines run its loop themselves from
// Entry(), up to the first line feed.
//
// Marks: an instruction that two ways can reach (two predecessors, or one
// and the search's start) has a mark slot. A depth-first run records its
// visits of those only: any other instruction has one way in, so it is
// reached at a position at most as often as the marked place before it.
class CProgram {
public:
    CProgram() = default;
    CProgram(const CProgram &) = delete;
    CProgram &operator=(const CProgram &) = delete;

    // Lowers the finished automaton; may raise REE_NOMEMORY.
    void Lower(const CAutomaton &automaton);

    const Inst &operator[](uint32_t i) const { return m_insts[i]; }
    uint32_t Size() const { return static_cast<uint32_t>(m_insts.Size()); }

    uint32_t Start() const { return m_start; }
    // Where an attempt at one position begins: behind the search prefix.
    uint32_t Entry() const { return m_entry; }
    // The search prefix's fork and its step over a character; 0 when the
    // pattern is anchored at the start.
    uint32_t SearchFork() const { return m_searchFork; }
    uint32_t SearchStep() const { return m_searchStep; }
    int32_t Groups() const { return m_ct_parens; }

    uint32_t MarkSlot(uint32_t i) const { return m_markSlot[i]; }
    // The instruction of the node with table index nodeIndex, 0 for a node
    // the start does not reach.
    uint32_t InstOfNode(int32_t nodeIndex) const { return m_instOfNode[size_t(nodeIndex)]; }
    // For a greedy loop: the consuming instruction that its way out reaches
    // first, past group marks only, or 0. An exit whose next character the
    // guard refuses fails at once.
    uint32_t ExitGuard(uint32_t loop) const { return m_exitGuard[loop]; }
    uint32_t MarkCount() const { return m_markCount; }

    const CharSet &Set(uint32_t set) const { return m_sets[set]; }
    uint32_t SetCount() const { return static_cast<uint32_t>(m_sets.Size()); }
    // The member string a set was made from.
    const char16_t *SetMembers(uint32_t set) const { return m_setMembers[set]; }
    uint32_t LiteralCount() const { return static_cast<uint32_t>(m_literals.Size()); }
    const CharRange *Ranges() const { return m_ranges.Data(); }
    const char16_t *Literal(uint32_t literal) const { return m_literals[literal]; }

    // Whether a one-character instruction (Any, Char, Set, NotSet) takes c,
    // exactly.
    bool Takes(const Inst &inst, char16_t c) const {
        switch (inst.op) {
        case Op::Any: return c != u'\n';
        case Op::Char: return c == inst.arg;
        case Op::Set: return m_sets[inst.alt].Contains(c, m_ranges.Data());
        default: return !m_sets[inst.alt].Contains(c, m_ranges.Data());  // NotSet
        }
    }
    static bool TakesOneCharacter(Op op) {
        return op == Op::Any || op == Op::Char || op == Op::Set || op == Op::NotSet;
    }

private:
    uint32_t SetFor(const char16_t *members, CCharSetBuilder &builder);
    void AssignMarks();

    GrowArray<Inst> m_insts;
    GrowArray<uint32_t> m_instOfNode;
    GrowArray<uint32_t> m_markSlot;
    GrowArray<uint32_t> m_exitGuard;
    uint32_t m_markCount = 0;
    GrowArray<CharSet> m_sets;
    GrowArray<CharRange> m_ranges;
    GrowArray<const char16_t *> m_setMembers;  // each set's member string, to find copies
    GrowArray<const char16_t *> m_literals;
    uint32_t m_start = 0;
    uint32_t m_entry = 0;
    uint32_t m_searchFork = 0;
    uint32_t m_searchStep = 0;
    int32_t m_ct_parens = 0;
};

#endif
