// The bounded backtracker: a depth-first run of the program that takes each
// fork's preferred way (next) first and tries the attempts of a search in
// order of their start, so its first match is the one a backtracking matcher
// finds first. It never explores an (instruction, position) pair twice,
// which bounds a run by program size x (span + 1) steps. Tested against the
// reference matcher and the other engines (tests/differential) and at its
// budgets (tests/match).
#ifndef REGEXP_ENGINES_BACKTRACKER_H
#define REGEXP_ENGINES_BACKTRACKER_H

#include <cstddef>
#include <cstdint>

#include "engines/search_input.h"
#include "program/program.h"
#include "util/grow_array.h"

// A job of the explicit stack.
struct BacktrackJob {
    uint32_t kind;  // kTry, kRestore, or kExits
    uint32_t a;     // kTry: instruction; kRestore: slot; kExits: the loop fork
    uint32_t b;     // kTry: position; kRestore: old value; kExits: next exit position
    uint32_t c;     // kExits: the lowest exit position
};

// What the backtracker's runs keep between runs of one handle: the visit set
// and the job stack, grown to the largest run so far and reused. Visits of
// marked instructions (program.h) are kept in a bitset of marks x positions
// while it fits the budget, else in a sparse table that grows with the work
// done, so that runs whose preferred way succeeds early stay cheap; a sparse
// run that passes its own budget gives up.
class CBacktrackCache {
public:
    // Instructions run and positions scanned by the latest search.
    uint64_t Steps() const { return m_steps; }

private:
    friend class CBacktracker;
    GrowArray<uint64_t> m_bits;
    GrowArray<uint64_t> m_table;  // sparse visits: key + 1, 0 free
    uint32_t m_tableUsed = 0;
    GrowArray<BacktrackJob> m_jobs;
    uint64_t m_steps = 0;
};

// One search, over the cache of the handle it runs for.
class CBacktracker {
public:
    enum Result { NO_MATCH, MATCH, GAVE_UP };

    // Bits of the visit bitset a run may use: 4 Mbit, 512 KB. A run at this
    // size clears the bitset once (about 20 us) and may then take as many
    // steps; that keeps the bitset a small part of a run's cost, and the
    // handle's memory modest, while it covers a line of 100,000 characters
    // for a program with 40 marks.
    static constexpr uint64_t kBitsetBudget = uint64_t(1) << 22;
    // Steps a sparse run may take, and visits it may record, before it
    // gives up: about the work of a bitset run at the budget.
    static constexpr uint64_t kSparseSteps = uint64_t(1) << 22;
    static constexpr uint32_t kSparseVisits = uint32_t(1) << 18;

    // Whether a bitset run over input fits the budget.
    static bool FitsBitset(const CProgram &program, const SearchInput &input);

    // sparse chooses the sparse visit set (the only one that can give up)
    // over the bitset.
    CBacktracker(const CProgram &program, const SearchInput &input, bool sparse, CBacktrackCache &cache);
    CBacktracker(const CBacktracker &) = delete;
    CBacktracker &operator=(const CBacktracker &) = delete;
    ~CBacktracker() { m_cache.m_steps = m_steps; }

    // Searches; on MATCH, slots holds 2 * (groups + 1) offsets.
    Result Search(uint32_t *slots);

private:
    enum : uint32_t { kTry, kRestore, kExits };

    bool Attempt(uint32_t start, uint32_t *slots);
    // The end of the run of characters from from on that a greedy loop's
    // one-character body takes, up to the first position at which the loop
    // (with visit slot mark) was visited before; marks the positions passed.
    uint32_t ScanBody(const Inst &body, uint32_t mark, uint32_t from);
    // The end of the run of characters from from on that body takes.
    uint32_t TakenRun(const Inst &body, uint32_t from) const;
    // With the bitset: the first position in [from, to] at which the pair
    // (slot, position) was visited, or to + 1; and marking them all.
    uint32_t FirstVisited(uint32_t slot, uint32_t from, uint32_t to) const;
    // Whether a loop's exit guard takes the character at p.
    bool GuardTakes(const Inst &guard, uint32_t p) const {
        if (p >= m_length)
            return false;
        if (guard.op != Op::Lits)
            return Takes(guard, m_text[p]);
        return m_folded ? m_folded->LiteralFold(guard, 0) == caseFold(m_text[p])
                        : m_text[p] == m_program.Literal(guard.alt)[0];
    }
    // Whether a one-character instruction takes c, exactly or under Ignore Case.
    bool Takes(const Inst &inst, char16_t c) const {
        return m_folded ? m_folded->Takes(inst, c) : m_program.Takes(inst, c);
    }
    void MarkRange(uint32_t slot, uint32_t from, uint32_t to);
    // True when the pair was visited before; records it otherwise.
    bool Visited(uint32_t slot, uint32_t position);
    bool SparseInsert(uint64_t key);
    void PrepareBitset();
    void PrepareSparse();

    const CProgram &m_program;
    const SearchInput &m_input;
    const CFoldedProgram *const m_folded;
    const char16_t *const m_text;
    const uint32_t m_length;
    const uint32_t m_base;   // the first position a visit can have
    const uint32_t m_width;  // positions per mark in the bitset
    const bool m_sparse;
    bool m_gaveUp = false;
    uint64_t m_steps = 0;
    CBacktrackCache &m_cache;
    GrowArray<uint64_t> &m_bits;
    GrowArray<uint64_t> &m_table;
    GrowArray<BacktrackJob> &m_jobs;
};

#endif
