// What the runs of one handle keep between runs: the flat program, lowered
// at the handle's first run, the start finder built from it, the required
// character, the existence DFA, the backtracker with its visit set and
// stack, the slots of a run's positions, and the breadth-first matcher's
// mark block and spare states (match/matcher.h). Everything is grown to the largest run so far and
// reused: in the steady state a run asks the host for no block.
// The engine a run uses is chosen in match/driver.cpp; tests may force it.
#ifndef REGEXP_MATCH_RUN_CACHE_H
#define REGEXP_MATCH_RUN_CACHE_H

#include <cstdint>

#include "automaton/automaton.h"
#include "match/backtracker.h"
#include "match/existence_dfa.h"
#include "match/folded_program.h"
#include "match/program.h"
#include "match/required_char.h"
#include "match/start_finder.h"
#include "match/state.h"
#include "util/grow_array.h"

// The engines that can answer a run. AUTOMATIC chooses per run; the others
// are for tests, which force one to compare them.
enum class Engine : uint8_t { AUTOMATIC, BITSET, SPARSE, BREADTH_FIRST };

struct CRunCache {
    CRunCache() = default;
    ~CRunCache();
    CRunCache(const CRunCache &) = delete;
    CRunCache &operator=(const CRunCache &) = delete;

    CProgram program;
    CStartFinder finder;
    GrowArray<CharRange> finderRanges;  // the finder's set's ranges above 255
    // For runs under Ignore Case, brought up to the session's generation
    // by UpdateFolded: the folded sets and literals, the start finder, and
    // the DFA (made at the first run that can use it).
    CFoldedProgram folded;
    CStartFinder foldedFinder;
    GrowArray<CharRange> foldedFinderRanges;
    CExistenceDfa *foldedDfa = nullptr;
    bool foldedDfaTried = false;
    // The characters that fold like the required character, when at most
    // two do (both cases of a letter): a text holding neither cannot match.
    char16_t foldedRequired[2] = {0, 0};
    uint32_t foldedRequiredCount = 0;
    bool screensFoldedRequired = false;
    uint32_t foldedGeneration = 0;
    CBacktracker backtracker;
    GrowArray<uint32_t> slots;  // 2 * (groups + 1)
    // A character every match consumes, or kNoRequiredChar.
    int32_t requiredChar = kNoRequiredChar;
    // What the breadth-first runs leave for the next: the block of marks
    // and stack slots, the visits counted so far, the spare state blocks.
    void *runBlock = nullptr;
    uint64_t runVisits = 0;
    CState *spareStates = nullptr;
    // The existence DFA, made at the first run that can use it (null when
    // it declined to be made); dfaTried once that was attempted.
    CExistenceDfa *dfa = nullptr;
    bool dfaTried = false;

    // For a pattern with groups the DFA's yes is followed by a second pass
    // over the text, so it pays only for a text without a match or with a
    // late one (the engines then begin where the DFA saw no attempt under
    // way). The credit follows whether it paid over the handle's recent
    // runs, and the DFA is asked while the credit is not negative.
    bool AsksDfa(int32_t groups) const { return groups == 0 || dfaCredit >= 0; }
    void LearnDfaUse(bool paid) {
        if (paid && dfaCredit < kDfaCreditLimit)
            ++dfaCredit;
        if (!paid && dfaCredit > -kDfaCreditLimit)
            --dfaCredit;
    }
    static constexpr int8_t kDfaCreditLimit = 4;
    int8_t dfaCredit = 0;

    // The cache of a finished automaton; may raise REE_NOMEMORY.
    static CRunCache *Create(const CAutomaton &automaton);
    // Makes the data of runs under Ignore Case follow the session's fold;
    // may raise REE_NOMEMORY (it is then made again at the next run).
    void UpdateFolded();
};

// Test-only: the engine every run uses (AUTOMATIC: the run's choice), and
// the engine that answered the latest run, per thread. Not exported.
Engine &ForcedEngineOfThread();
Engine &LastEngineOfThread();

#endif
