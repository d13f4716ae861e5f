// The existence DFA: a lazily built deterministic automaton over the flat
// program that answers one question about a text, whether the pattern
// matches it at all, at one table step per character and without match
// states. Tested through every engine (tests/match, tests/differential).
#ifndef REGEXP_ENGINES_EXISTENCE_DFA_H
#define REGEXP_ENGINES_EXISTENCE_DFA_H

#include <cstddef>
#include <cstdint>

#include "program/folded_program.h"
#include "program/program.h"
#include "program/start_finder.h"
#include "util/case_fold.h"
#include "util/grow_array.h"

// A DFA state is the set of the program's consuming positions that are
// alive after the characters read so far (a literal run has one position
// per character), with the end anchors passed on the way, kept for the
// test at the end of the text. The search prefix is one flag: the search
// goes on, and a fresh attempt begins at this position. Its positions are
// not in the set, so a state tells the attempts already under way from the
// fresh one: with none under way the run is idle. Characters are mapped to
// classes: the characters are cut into intervals at every edge of what a
// position takes, and each interval is a class. States and their
// transitions are cached across runs, up to a fixed number of states; once
// that is reached the DFA declines and the other engines answer. A run
// also declines once building states has cost more than the budget granted
// so far, which grows with the texts run. Under Ignore Case a DFA of its
// own compares through the remembered fold: its classes cut the folds.
class CExistenceDfa {
public:
    enum Answer { NO_MATCH = 0, MATCH = 1, DECLINED = 2 };

    // The DFA of a program, or null when its character classes or positions
    // would be too many; under Ignore Case when folded is not null. program,
    // finder and folded must outlive the DFA; its idle state skips to
    // finder's candidates.
    static CExistenceDfa *Create(const CProgram &program, const CStartFinder &finder, const CFoldedProgram *folded);

    CExistenceDfa(const CProgram &program, const CStartFinder &finder, const CFoldedProgram *folded);

    // The rows of the start and idle states, made at the first run.
    void MakeStartStates();
    ~CExistenceDfa();
    CExistenceDfa(const CExistenceDfa &) = delete;
    CExistenceDfa &operator=(const CExistenceDfa &) = delete;

    // text has length characters before its NUL. With MATCH, *resume is
    // the last position before the match at which the run was idle: no
    // attempt that began earlier is alive there, so the full run may begin
    // there with the search state alone and finds the same match.
    Answer Run(const char16_t *text, size_t length, const char16_t **resume);

private:
    enum NodeKind : uint8_t { PASS, FORK, BOL, EOL, CONSUMER };
    struct State {
        size_t firstItem;  // positions, then end anchors, in m_items
        uint32_t positions;
        uint32_t anchors;
        uint32_t hash;         // of its items and flags, as Intern computes it
        bool search;           // the search goes on; a fresh attempt begins here
        bool start;            // the text's first position ('^' holds)
        int32_t acceptsAtEnd;  // -1 until tested
    };
    // What a fresh attempt begins with, at the first position (index 1) and
    // at any other (index 0).
    struct Fresh {
        GrowArray<uint32_t> positions;
        GrowArray<uint32_t> anchors;
        bool accepts = false;  // the pattern matches the empty text here
    };
    // A state's row in m_transitions: its number, then one entry per class,
    // holding the row of the state that class leads to (the offset of its
    // first entry), or one of these.
    static constexpr int32_t kUnknown = -1;
    static constexpr int32_t kAccepted = -2;  // a match has been found
    static constexpr int32_t kDeclined = -3;  // the state cache is full, or the run's build budget spent
    static constexpr int32_t kDead = -4;      // no match can follow
    static constexpr int32_t kMaxStates = 2048;
    static constexpr uint32_t kMaxClasses = 256;
    // Most words of the position-by-class acceptance bits (4 MB).
    static constexpr size_t kMaxAcceptWords = size_t(1) << 20;
    // The work the runs may spend building states (closure steps and items
    // interned, each a few nanoseconds): a share per character of every
    // text run so far, and a base for each run, so that building costs
    // about what the runs it serves cost (a large automaton's first run no
    // longer builds thousands of states). A run that finds the budget spent
    // declines; the states built stay for later runs. Unspent budget is
    // kept for later runs, up to kBuildWorkSaved.
    static constexpr uint64_t kBuildWorkPerRun = uint64_t(1) << 12;
    static constexpr uint64_t kBuildWorkPerChar = 4;
    static constexpr uint64_t kBuildWorkSaved = uint64_t(1) << 20;

    void BuildPositions();
    // False when there would be more than kMaxClasses classes.
    bool BuildClasses();
    // False when the acceptance bits would pass kMaxAcceptWords.
    bool BuildAccepts();
    // The run over the text from its start, Run's state set up; kFolded: the
    // DFA compares under Ignore Case.
    template <bool kFolded>
    Answer Scan(const char16_t *text, size_t length, const char16_t **resume);
    // Under Ignore Case the class of each character of a block of 256 is
    // found through the fold once, at the first character of the block.
    template <bool kFolded>
    uint32_t ClassOf(char16_t c) {
        if (!kFolded)
            return IntervalOf(c);
        int32_t at = m_foldedBlockAt[c / 256];
        if (at < 0)
            at = FillFoldedBlock(c / 256);
        return m_foldedClasses[size_t(at) + c % 256];
    }
    uint32_t IntervalOf(char16_t c) const { return c < 256 ? m_lowClass[c] : HighClassOf(c); }
    int32_t FillFoldedBlock(uint32_t block);
    uint32_t HighClassOf(char16_t c) const;
    void AddPosition(uint32_t position);

    // Adds what node leads to without consuming; false when it reaches
    // acceptance. atStart lets '^' pass, atEnd lets '$' pass (else '$' is
    // recorded as an anchor).
    bool Close(uint32_t node, bool atStart, bool atEnd);
    // Advances position over class cls into the gathered set; false when
    // that reaches acceptance.
    bool Advance(uint32_t position, uint32_t cls);
    void BeginGathering();
    // Interns the gathered set; returns its row (or kDead, kDeclined).
    int32_t Intern();
    // Doubles m_hash (64 slots at first) and places every state again; a
    // failed allocation leaves it as it was.
    void GrowHash();
    int32_t Step(int32_t row, uint32_t cls);
    bool AcceptsAtEnd(int32_t row);

    const CProgram *m_program;
    const CFoldedProgram *m_folded;  // null: exact comparisons
    uint32_t m_newlineClass = UINT32_MAX;  // under Ignore Case only
    uint32_t m_nulClass = UINT32_MAX;      // under Ignore Case only
    // Under Ignore Case: the classes of the characters of each block of 256
    // (its offset in m_foldedClasses, -1 until filled).
    int32_t m_foldedBlockAt[256];
    GrowArray<uint16_t> m_foldedClasses;
    uint32_t m_instCount;
    uint32_t m_startInst;
    uint32_t m_classCount = 0;
    int32_t m_start = kUnknown;  // row of the state at the text's start
    // The idle state of an unanchored pattern: the search state alone, as
    // after a character with which no match begins. It stays idle on every
    // character with which no match begins, which lets the run skip to the
    // start finder's candidates as the full run does.
    const CStartFinder *m_finder;
    uint32_t m_searchInst = 0;      // the search prefix's fork, 0 without one
    uint32_t m_searchPosition = 0;  // the search prefix's '.' 
    int32_t m_idle = kUnknown;
    bool m_full = false;
    uint64_t m_buildWork = 0;    // spent by all runs
    uint64_t m_buildBudget = 0;  // granted to all runs so far

    // Per instruction (0: acceptance).
    GrowArray<uint8_t> m_kind;
    GrowArray<uint32_t> m_next;
    GrowArray<uint32_t> m_alt;
    GrowArray<uint32_t> m_firstPosition;
    // Per consuming position: its instruction, and whether it is the
    // instruction's last character (then its successor is the instruction's
    // next, else the next position). m_accepts: one bit per class.
    GrowArray<uint32_t> m_positionInst;
    GrowArray<uint8_t> m_positionLast;
    GrowArray<uint32_t> m_accepts;
    uint32_t m_acceptWords = 0;

    // Classes: the first character of each class's interval, ascending; the
    // class of each character below 256; the intervals from 256 on.
    GrowArray<char16_t> m_classStart;
    uint16_t m_lowClass[256] = {};
    GrowArray<char16_t> m_highStarts;  // ascending, each with m_highClass
    GrowArray<uint16_t> m_highClass;

    GrowArray<State> m_states;
    GrowArray<uint32_t> m_items;
    GrowArray<int32_t> m_transitions;
    // Rows by hash, open addressing (kUnknown: free), at most half full.
    GrowArray<int32_t> m_hash;

    // Work areas of Close and Intern.
    GrowArray<uint32_t> m_mark;  // per instruction and per position: stamp of the last gathering
    uint32_t m_stamp = 0;
    GrowArray<uint32_t> m_todo;
    GrowArray<uint32_t> m_gathered;  // positions
    GrowArray<uint32_t> m_gatheredAnchors;
    bool m_gatheredSearch = false;
    bool m_gatheredStart = false;
    Fresh m_fresh[2];
};

#endif
