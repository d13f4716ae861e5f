// What a handle's runs under Ignore Case compare with: each set of the
// program as the set of its members' folds, and each literal run folded, so
// that a set test is one fold and one lookup however long the member string
// is. Tested through every engine under Ignore Case (tests/match).
#ifndef REGEXP_PROGRAM_FOLDED_PROGRAM_H
#define REGEXP_PROGRAM_FOLDED_PROGRAM_H

#include <cstdint>

#include "program/char_set.h"
#include "program/program.h"
#include "util/case_fold.h"
#include "util/grow_array.h"

// Under Ignore Case, with F the session's remembered fold: a character x
// takes c when c is x or (x not 0) F(c) == F(x); a literal run takes the
// text when each of its characters does; a set takes c when some member m
// has F(m) == F(c); '.' takes every character but line feed, as without
// Ignore Case. A folded set may hold 0: a member may fold to the value of
// NUL. Built again for each fold generation (comparison_mode.h).
class CFoldedProgram {
public:
    CFoldedProgram() = default;
    CFoldedProgram(const CFoldedProgram &) = delete;
    CFoldedProgram &operator=(const CFoldedProgram &) = delete;

    // Folds the program's sets and literals through the session's fold; may
    // raise REE_NOMEMORY.
    void Build(const CProgram &program);

    // Whether a one-character instruction takes c under Ignore Case.
    bool Takes(const Inst &inst, char16_t c) const {
        if (inst.op == Op::Any)
            return c != u'\n';
        return (inst.op == Op::Char && c == inst.arg) || TakesFold(inst, caseFold(c));
    }
    // Whether a one-character instruction other than '.' takes the
    // characters whose fold is folded.
    bool TakesFold(const Inst &inst, char16_t folded) const {
        switch (inst.op) {
        case Op::Char: return inst.arg != 0 && folded == caseFold(char16_t(inst.arg));  // 0 takes nothing
        case Op::Set: return m_sets[inst.alt].Contains(folded, m_ranges.Data());
        default: return !m_sets[inst.alt].Contains(folded, m_ranges.Data());  // NotSet
        }
    }
    // The fold of character k of inst's literal run.
    char16_t LiteralFold(const Inst &inst, uint32_t k) const { return m_literals[m_literalStart[inst.alt] + k]; }
    const CharSet &Set(uint32_t set) const { return m_sets[set]; }
    const CharRange *Ranges() const { return m_ranges.Data(); }
    // Whether the literal run of inst stands at text under Ignore Case.
    bool LiteralAt(const Inst &inst, const char16_t *text) const {
        const char16_t *folded = m_literals.Data() + m_literalStart[inst.alt];
        for (uint32_t i = 0; i < inst.arg; ++i)
            if (caseFold(text[i]) != folded[i])
                return false;
        return true;
    }

private:
    GrowArray<CharSet> m_sets;
    GrowArray<CharRange> m_ranges;
    GrowArray<char16_t> m_literals;  // every literal run folded, one after another
    GrowArray<uint32_t> m_literalStart;
};

#endif
