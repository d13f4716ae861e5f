// The inner literal of a program; see inner_literal.h.
#include "program/inner_literal.h"

#include "prefilter/char_rank.h"
#include "program/char_set.h"
#include "util/grow_array.h"

namespace {

// A single character at least this common is no literal to search for.
constexpr uint8_t kMostCommonSingle = 200;

bool Consumes(Op op) {
    return op == Op::Char || op == Op::Lits || op == Op::Set || op == Op::NotSet || op == Op::Any;
}

// Scratch blocks of the walks, reused from walk to walk.
struct Walks {
    GrowArray<uint32_t> todo;
    GrowArray<uint8_t> seen;
};

// Walks the ways from `from`, each instruction once, not past `avoid`:
// visit(i) says whether to go on past instruction i.
template <typename Visit>
void Walk(const CProgram &program, uint32_t from, uint32_t avoid, Walks &walks, Visit visit) {
    walks.seen.Clear();
    uint8_t *seen = walks.seen.Extend(program.Size());
    for (uint32_t i = 0; i < program.Size(); ++i)
        seen[i] = 0;
    GrowArray<uint32_t> &todo = walks.todo;
    todo.Clear();
    todo.Push(from);
    while (todo.Size() > 0) {
        const uint32_t at = todo.Pop();
        if (at == avoid || seen[at])
            continue;
        seen[at] = 1;
        const Inst &inst = program[at];
        if (!visit(at) || inst.op == Op::Match)
            continue;
        if (inst.op == Op::Fork)
            todo.Push(inst.alt);
        todo.Push(inst.next);
    }
}

// Marks in reached (size() entries) every instruction that a way from
// `from` reaches without passing `avoid`.
void MarkReached(const CProgram &program, uint32_t from, uint32_t avoid, uint8_t *reached, Walks &walks) {
    for (uint32_t i = 0; i < program.Size(); ++i)
        reached[i] = 0;
    Walk(program, from, avoid, walks, [reached](uint32_t at) {
        reached[at] = 1;
        return true;
    });
}

// Calls visit(i) for each consuming instruction i (acceptance included) that
// comes first on a way from `from`, past instructions that consume nothing.
template <typename Visit>
void ForEachFollower(const CProgram &program, uint32_t from, Walks &walks, Visit visit) {
    Walk(program, from, UINT32_MAX, walks, [&](uint32_t at) {
        const Op op = program[at].op;
        if (!Consumes(op) && op != Op::Match)
            return true;
        visit(at);
        return false;
    });
}

// The first character of a literal instruction (a run or one character).
char16_t FirstChar(const CProgram &program, const Inst &inst) {
    return inst.op == Op::Lits ? program.Literal(inst.alt)[0] : char16_t(inst.arg);
}

// The characters of a literal instruction; a single character must be rare
// in texts, since each occurrence costs a scan back.
uint32_t LiteralLength(const Inst &inst) {
    if (inst.op == Op::Lits)
        return inst.arg;
    return inst.op == Op::Char && CharRank(char16_t(inst.arg)) < kMostCommonSingle ? 1 : 0;
}

// Whether the instruction may take c as its first character (sets that
// exclude are taken to take it).
bool MayBeginWith(const CProgram &program, const Inst &inst, char16_t c) {
    switch (inst.op) {
    case Op::Char: return inst.arg == c;
    case Op::Lits: return program.Literal(inst.alt)[0] == c;
    case Op::Set: return program.Set(inst.alt).Contains(c, program.Ranges());
    default: return true;
    }
}

// Whether the instruction's last character may be one of last's members.
bool MayEndIn(const CProgram &program, const Inst &inst, const CCharSetBuilder &last) {
    switch (inst.op) {
    case Op::Char: return last.Contains(char16_t(inst.arg));
    case Op::Lits: return last.Contains(program.Literal(inst.alt)[inst.arg - 1]);
    case Op::Set: {
        bool meets = false;
        program.Set(inst.alt).ForEachRange(program.Ranges(), [&](char16_t low, char16_t high) {
            for (uint32_t c = low; c <= high && !meets; ++c)
                meets = last.Contains(char16_t(c));
        });
        return meets;
    }
    default: return true;
    }
}

// Whether a search may take the literal at k, the part before it being the
// instructions marked in before: no anchor there, and either one consuming
// atom there, or no character that ends a way to k followed, on a way, by
// the literal's first character.
bool Qualifies(const CProgram &program, uint32_t k, const uint8_t *before, Walks &walks) {
    uint32_t consumers = 0, atom = 0;
    for (uint32_t i = 0; i < program.Size(); ++i) {
        if (!before[i])
            continue;
        const Op op = program[i].op;
        if (op == Op::Bol || op == Op::Eol)
            return false;
        if (Consumes(op)) {
            ++consumers;
            atom = i;
        }
    }
    if (consumers == 1 && program[atom].op != Op::Lits)
        return true;
    const char16_t first = FirstChar(program, program[k]);
    // The characters that may end the part before the literal.
    CCharSetBuilder last;
    last.Clear();
    bool lastAny = false;
    for (uint32_t i = 0; i < program.Size(); ++i) {
        const Inst &inst = program[i];
        if (!before[i] || !Consumes(inst.op))
            continue;
        bool endsBefore = false;
        ForEachFollower(program, inst.next, walks,
                        [&](uint32_t follower) { endsBefore = endsBefore || follower == k; });
        if (!endsBefore)
            continue;
        switch (inst.op) {
        case Op::Char: last.Add(char16_t(inst.arg)); break;
        case Op::Lits: last.Add(program.Literal(inst.alt)[inst.arg - 1]); break;
        case Op::Set: last.AddSet(program.Set(inst.alt), program.Ranges()); break;
        default: lastAny = true; break;
        }
    }
    for (uint32_t i = 0; i < program.Size(); ++i) {
        const Inst &inst = program[i];
        if (!before[i] || !Consumes(inst.op))
            continue;
        if (inst.op == Op::Lits) {
            const char16_t *chars = program.Literal(inst.alt);
            for (uint32_t j = 0; j + 1 < inst.arg; ++j)
                if (chars[j + 1] == first && (lastAny || last.Contains(chars[j])))
                    return false;
        }
        bool takesFirst = false;
        ForEachFollower(program, inst.next, walks, [&](uint32_t follower) {
            takesFirst = takesFirst || (before[follower] && MayBeginWith(program, program[follower], first));
        });
        if (takesFirst && (lastAny || MayEndIn(program, inst, last)))
            return false;
    }
    return true;
}

}  // namespace

bool CInnerLiteral::Plan(const CProgram &program) {
    const uint32_t size = program.Size();
    if (size > kMostInsts || program.SearchFork() == 0)
        return false;
    GrowArray<uint8_t> beforeBlock, afterBlock;
    uint8_t *before = beforeBlock.Extend(size);
    uint8_t *after = afterBlock.Extend(size);
    Walks walks;
    uint32_t best = 0, bestLength = 0;
    for (uint32_t k = 1; k < size; ++k) {
        const ::Inst &inst = program[k];
        const uint32_t length = LiteralLength(inst);
        if (length <= bestLength || k == program.Entry())
            continue;
        // Every way to acceptance passes k, and passes it once.
        MarkReached(program, program.Entry(), k, before, walks);
        if (before[0])
            continue;
        MarkReached(program, inst.next, UINT32_MAX, after, walks);
        if (after[k] || program[program.Entry()].minLen <= inst.minLen)
            continue;
        if (Qualifies(program, k, before, walks)) {
            best = k;
            bestLength = length;
        }
    }
    if (!best)
        return false;
    m_inst = best;
    m_minBefore = uint32_t(program[program.Entry()].minLen - program[best].minLen);
    m_char = char16_t(program[best].arg);
    const LiteralRef literal = {program[best].op == Op::Lits ? program.Literal(program[best].alt) : &m_char,
                                bestLength};
    m_searcher.Build(&literal, 1, false);
    return true;
}
