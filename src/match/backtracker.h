// The bounded backtracker: a depth-first run of the program that takes each
// fork's preferred way (next) first, trying the attempts of a search in
// order of their start. Its first match is therefore the one a backtracking
// matcher finds first, the match the breadth-first matcher reports too. It
// records its visits of marked instructions (program.h) and never explores
// an (instruction, position) pair twice: a pair reached again was reached
// before by a way at least as preferred, and nothing that follows it
// depends on the way in, so it failed then and fails now. That bounds a run
// by program size x (span + 1) steps. The stack is explicit.
// Visits are kept in a bitset of marks x positions when it fits the budget,
// else in a sparse set that grows with the work done, so that runs whose
// preferred way succeeds early stay cheap; a sparse run that passes the
// budget gives up and the caller runs the breadth-first matcher instead.
// Tested against the reference matcher and the other engines
// (tests/differential) and for the budget's edge (tests/match).
#ifndef REGEXP_MATCH_BACKTRACKER_H
#define REGEXP_MATCH_BACKTRACKER_H

#include <cstddef>
#include <cstdint>

#include "match/folded_program.h"
#include "match/program.h"
#include "match/start_finder.h"
#include "util/grow_array.h"

// Positions of a match as offsets into the text: slot 2i and 2i+1 hold the
// begin and end of pair i, where pair 0 is the whole match and pair g+1 is
// group g; kUnset stands for a half not recorded.
constexpr uint32_t kUnset = UINT32_MAX;

// What an engine's search covers: the text, the first position at which an
// attempt may begin, and how the candidates are found.
struct SearchInput {
    const char16_t *text;
    size_t length;
    size_t from;
    const CStartFinder *finder;    // null or EVERY_POSITION: every position
    const CFoldedProgram *folded;  // null: exact comparisons; else Ignore Case
    bool pastLineFeeds;            // the search goes on past line feeds
};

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

    CBacktracker() = default;
    CBacktracker(const CBacktracker &) = delete;
    CBacktracker &operator=(const CBacktracker &) = delete;

    // Whether a bitset run over input fits the budget.
    static bool FitsBitset(const CProgram &program, const SearchInput &input);

    // Searches; on MATCH, slots holds 2 * (groups + 1) offsets. sparse
    // chooses the sparse set (the only one that can give up).
    Result Search(const CProgram &program, const SearchInput &input, bool sparse, uint32_t *slots);

    // Instructions run and positions scanned by the latest search.
    uint64_t Steps() const { return m_steps; }

private:
    struct Job {
        uint32_t kind;  // kTry, kRestore, or kExits
        uint32_t a;     // kTry: instruction; kRestore: slot; kExits: the loop fork
        uint32_t b;     // kTry: position; kRestore: old value; kExits: next exit position
        uint32_t c;     // kExits: the lowest exit position
    };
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
                        : m_text[p] == m_program->Literal(guard.alt)[0];
    }
    // Whether a one-character instruction takes c, exactly or under Ignore Case.
    bool Takes(const Inst &inst, char16_t c) const {
        return m_folded ? m_folded->Takes(inst, c) : m_program->Takes(inst, c);
    }
    void MarkRange(uint32_t slot, uint32_t from, uint32_t to);
    // True when the pair was visited before; records it otherwise.
    bool Visited(uint32_t slot, uint32_t position);
    bool SparseInsert(uint64_t key);
    void PrepareBitset();
    void PrepareSparse();

    const CProgram *m_program = nullptr;
    const CFoldedProgram *m_folded = nullptr;
    const char16_t *m_text = nullptr;
    uint32_t m_length = 0;
    uint32_t m_base = 0;   // the first position a visit can have
    uint32_t m_width = 0;  // positions per mark in the bitset
    bool m_sparse = false;
    bool m_gaveUp = false;
    uint64_t m_steps = 0;
    GrowArray<uint64_t> m_bits;
    GrowArray<uint64_t> m_table;  // sparse visits: key + 1, 0 free
    uint32_t m_tableUsed = 0;
    GrowArray<Job> m_jobs;
};

#endif
