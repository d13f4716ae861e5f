// What the lazy DFAs of one comparison mode read from the flat program: its
// consuming positions (a literal run has one per character), the
// instructions between them in both directions, and the character classes.
// Immutable once built. Tested through the DFAs (tests/match,
// tests/differential).
#ifndef REGEXP_ENGINES_DFA_PROGRAM_H
#define REGEXP_ENGINES_DFA_PROGRAM_H

#include <cstddef>
#include <cstdint>

#include "program/folded_program.h"
#include "program/program.h"
#include "util/grow_array.h"

class CDfaProgram {
public:
    enum Kind : uint8_t { MATCH, PASS, FORK, BOL, EOL, CONSUMER };

    // The most classes a DFA row has: more, and no DFA is made.
    static constexpr uint32_t kMaxClasses = 256;

    CDfaProgram() = default;
    CDfaProgram(const CDfaProgram &) = delete;
    CDfaProgram &operator=(const CDfaProgram &) = delete;

    // Reads program, which must outlive this, for exact comparison (folded
    // null) or Ignore Case, in place of what was read before; false when the
    // classes would be too many. May raise REE_NOMEMORY.
    bool Build(const CProgram &program, const CFoldedProgram *folded);

    // Tells apart every program built in the process, so that a cache can
    // tell which one its states belong to.
    uint64_t Serial() const { return m_serial; }
    uint32_t Instructions() const { return m_instCount; }
    Kind KindOf(uint32_t inst) const { return Kind(m_kind[inst]); }
    uint32_t Next(uint32_t inst) const { return m_next[inst]; }
    uint32_t Alt(uint32_t inst) const { return m_alt[inst]; }
    uint32_t Start() const { return m_start; }
    uint32_t Entry() const { return m_entry; }
    // The search prefix's fork, 0 for a pattern anchored at its start.
    uint32_t SearchFork() const { return m_searchFork; }

    // Positions: those of the program's consuming instructions, then one of
    // the search's step that takes every character (searches past line
    // feeds), after which the step's own position takes all but line feed.
    uint32_t Positions() const { return m_positionCount; }
    uint32_t FirstPosition(uint32_t inst) const { return m_firstPosition[inst]; }
    uint32_t LastPosition(uint32_t inst) const { return m_lastPosition[inst]; }
    uint32_t InstOf(uint32_t position) const { return m_positionInst[position]; }
    // Whether the position is the first, or the last, character of its
    // instruction (both for a one-character instruction).
    bool IsFirst(uint32_t position) const { return m_positionOffset[position] == 0; }
    bool IsLast(uint32_t position) const { return m_positionLast[position] != 0; }
    // The search step's positions: the program's, and the one that takes
    // line feeds too; kNone without a search.
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t StepPosition(bool pastLineFeeds) const { return pastLineFeeds ? m_stepAllPosition : m_stepPosition; }
    bool IsStep(uint32_t position) const {
        return position == m_stepPosition || position == m_stepAllPosition;
    }
    // Whether the position takes the characters of class cls.
    bool Takes(uint32_t position, uint32_t cls) const;

    // The instructions that lead to inst (next or alt), the search prefix's
    // left out: [Predecessors(inst), Predecessors(inst + 1)) in m_preds.
    const uint32_t *PredecessorsBegin(uint32_t inst) const { return m_preds.Data() + m_predStart[inst]; }
    const uint32_t *PredecessorsEnd(uint32_t inst) const { return m_preds.Data() + m_predStart[inst + 1]; }

    // Character classes: characters that every position treats alike.
    uint32_t Classes() const { return m_classCount; }
    uint32_t ClassOf(char16_t c) const { return m_classTable[m_classBlock[c >> 8] + (c & 255)]; }
    // Whether class cls is the characters [*first, *last] (always without
    // Ignore Case; there, only the classes of line feed and NUL).
    bool RangeOf(uint32_t cls, char16_t *first, char16_t *last) const;

private:
    void BuildPositions();
    void BuildPredecessors();
    // False when there would be more than kMaxClasses classes.
    bool BuildClasses();
    void BuildClassTable();
    uint32_t IntervalOf(uint32_t value) const;

    const CProgram *m_program = nullptr;
    const CFoldedProgram *m_folded = nullptr;  // null: exact comparisons
    uint64_t m_serial = 0;
    uint32_t m_instCount = 0;
    uint32_t m_start = 0;
    uint32_t m_entry = 0;
    uint32_t m_searchFork = 0;

    // Per instruction.
    GrowArray<uint8_t> m_kind;
    GrowArray<uint32_t> m_next;
    GrowArray<uint32_t> m_alt;
    GrowArray<uint32_t> m_firstPosition;
    GrowArray<uint32_t> m_lastPosition;
    GrowArray<uint32_t> m_predStart;  // one more than instructions
    GrowArray<uint32_t> m_preds;

    // Per position.
    uint32_t m_positionCount = 0;
    uint32_t m_stepPosition = kNone;
    uint32_t m_stepAllPosition = kNone;
    GrowArray<uint32_t> m_positionInst;
    GrowArray<uint16_t> m_positionOffset;  // the character's index in its instruction
    GrowArray<uint8_t> m_positionLast;

    // Classes. Exact: the characters are cut into intervals at every edge of
    // what a position takes, and each interval is a class, which its first
    // character stands for. Ignore Case: the intervals cut the folds of the
    // characters, and line feed (which '.' refuses, whatever it folds to)
    // and NUL (which '\x0000' takes alone) are classes of their own.
    uint32_t m_classCount = 0;
    GrowArray<uint32_t> m_intervalStart;  // ascending; interval i is class i
    uint32_t m_lineFeedClass = UINT32_MAX;  // Ignore Case only
    uint32_t m_nulClass = UINT32_MAX;       // Ignore Case only
    // The class of every character: block c / 256 of the table starts at
    // m_classBlock[c / 256]; blocks whose characters share one class share
    // one block of the table.
    uint32_t m_classBlock[256] = {};
    GrowArray<uint8_t> m_classTable;
};

#endif
