// The states of one lazy DFA, built as searches meet them, within a memory
// budget: when the next state does not fit, every state goes and the
// building starts again, and a search that keeps clearing the cache gives
// up. Also the work areas in which a transition is computed. Used by the
// forward and the reverse DFA (forward_dfa.h, reverse_dfa.h); tested
// through them (tests/match, tests/differential).
#ifndef REGEXP_ENGINES_DFA_CACHE_H
#define REGEXP_ENGINES_DFA_CACHE_H

#include <cstddef>
#include <algorithm>
#include <cstdint>

#include "engines/dfa_program.h"
#include "util/grow_array.h"

// A state is a list of items: positions of the program and, with a flag
// bit, instructions of a pending anchor (forward: '$' passed, to be tested
// at the end of the text; reverse: '^', to be tested at its start), and in
// the forward DFA a marker in front of the items of the attempt that begins
// at the state's position. Its row in the transition table has one entry
// per class: the row of the state that class leads to, with tag bits, or
// kUnknown until computed, or kDead. A row is named by its offset in bytes
// in the table, so that a scan finds an entry with one addition that does
// not wait for the state before.
class CDfaCache {
public:
    static constexpr uint32_t kAnchorItem = 0x80000000u;
    static constexpr uint32_t kFreshItem = kAnchorItem;  // no instruction 0 is an anchor
    static constexpr int32_t kUnknown = -1;
    static constexpr int32_t kDead = -2;
    // A transition that ends the search: the search gave up; a match ends
    // (forward) or may begin (reverse) where it leads, and no state follows.
    static constexpr int32_t kGaveUp = -3;
    static constexpr int32_t kDeadAfterMatch = -4;
    // Tags of a transition: a match ends (forward) or may begin (reverse) at
    // the position the transition enters; the state entered is idle (only
    // the search's step is alive).
    static constexpr int32_t kMatchTag = 1;
    static constexpr int32_t kIdleTag = 2;
    static constexpr int32_t kTags = 3;
    // A transition value that needs the slow path: a tag, or below zero.
    static bool IsSpecial(int32_t value) { return (static_cast<uint32_t>(value) & 0x80000003u) != 0; }

    // The budget of one cache's states, transitions and work areas.
    static constexpr size_t kBudget = size_t(2) << 20;
    // A search gives up once it has cleared the cache this often while
    // reading fewer than kMinCharsPerState characters for each state built.
    static constexpr uint32_t kMinClears = 3;
    static constexpr uint64_t kMinCharsPerState = 10;

    CDfaCache() = default;
    CDfaCache(const CDfaCache &) = delete;
    CDfaCache &operator=(const CDfaCache &) = delete;

    // Makes the cache serve program's DFA; states of another program go.
    void Prepare(const CDfaProgram &program);

    // How often the states were cleared to make room (tests).
    uint64_t Clears() const { return m_clears; }

    // Search bookkeeping: a search begins, and reads characters.
    void BeginSearch() {
        m_searchClears = 0;
        m_searchStates = 0;
    }

    // Gathering the items of a new state.
    void BeginGathering();
    // Adds a position or an anchor item once per gathering.
    void AddPosition(uint32_t position);
    void AddAnchor(uint32_t inst);
    void AddFreshMarker() { m_gathered.Push(kFreshItem); }
    // Marks an instruction as reached in this gathering; false if it was.
    bool FirstVisit(uint32_t inst) {
        uint32_t &mark = m_mark[inst];
        if (mark == m_stamp)
            return false;
        mark = m_stamp;
        return true;
    }
    GrowArray<uint32_t> &Stack() { return m_stack; }
    size_t Gathered() const { return m_gathered.Size(); }
    // Sorts the gathered items, for a DFA whose states are sets.
    void SortGathered();

    // Whether the gathered items are those of items[0, count).
    bool GatheredEqual(const uint32_t *items, size_t count) const;
    const uint32_t *GatheredItems() const { return m_gathered.Data(); }

    // The row of the state made of the gathered items, or kDead when there
    // are none. Clears the cache first when it is full; charsRead is what
    // the search has read so far, by which it gives up (kGaveUp) when it
    // keeps clearing. *cleared tells whether the rows known before are gone.
    int32_t Intern(uint64_t charsRead, bool *cleared);

    // The table, and the entry of row for class cls.
    const char *Table() const { return reinterpret_cast<const char *>(m_transitions.Data()); }
    static int32_t Entry(const char *table, int32_t row, uint32_t cls) {
        return *reinterpret_cast<const int32_t *>(table + 4 * size_t(cls) + size_t(row));
    }
    void SetEntry(int32_t row, uint32_t cls, int32_t value) {
        m_transitions[(size_t(row) >> 2) + cls] = value;
    }
    // The items of the state at row.
    const uint32_t *Items(int32_t row) const { return m_items.Data() + State(row).first; }
    uint32_t ItemCount(int32_t row) const { return State(row).count; }
    // The cached answer of the test at the text's end (forward) or start
    // (reverse): -1 until made.
    int8_t &Boundary(int32_t row) { return m_states[size_t(row) / m_rowBytes].boundary; }

    // Accelerated states: the characters of a few ranges (the stops) aside,
    // every class leads from the state back to itself, all with the match
    // tag or all without (the stretch), so that a scan for the stops passes
    // over the rest at once. Stops that end the pass come first; after them,
    // in an untagged stretch, those that lead back with the tag. Learned
    // (dfa_acceleration.h) for a state that a scan stays in for a while.
    struct StopRange {
        char16_t first, last;
    };
    static constexpr int kMaxStops = 4;
    static constexpr int8_t kStopsUnknown = -1;
    static constexpr int8_t kNotAccelerated = -2;
    static constexpr size_t kShortPass = 16;
    static constexpr uint8_t kShortPassesToStop = 8;
    // The number of stops, or kStopsUnknown, kNotAccelerated.
    int8_t StopCount(int32_t row) const { return State(row).stopCount; }
    // The number of stops that end the pass.
    int8_t EndingStops(int32_t row) const { return State(row).endingStops; }
    const StopRange *Stops(int32_t row) const { return State(row).stops; }
    bool TaggedStretch(int32_t row) const { return State(row).taggedStretch; }
    // Records a pass over distance characters: a state whose passes keep
    // stopping soon is no longer accelerated (a pass costs a call).
    void NotePass(int32_t row, size_t distance) {
        StateInfo &state = m_states[size_t(row) / m_rowBytes];
        if (distance >= kShortPass)
            state.shortPasses = 0;
        else if (++state.shortPasses == kShortPassesToStop)
            state.stopCount = kNotAccelerated;
    }
    void SetStops(int32_t row, const StopRange *stops, int8_t count, int8_t ending, bool tagged) {
        StateInfo &state = m_states[size_t(row) / m_rowBytes];
        std::copy(stops, stops + (count > 0 ? count : 0), state.stops);
        state.stopCount = count;
        state.endingStops = ending;
        state.taggedStretch = tagged;
    }
    // Whether states more states fit into the budget without clearing.
    bool HasRoomFor(size_t states) const;

    // Rows of start states by kind (the DFA's own numbering), kUnknown
    // until made; cleared with the cache.
    static constexpr uint32_t kStartKinds = 4;
    int32_t &StartRow(uint32_t kind) { return m_startRows[kind]; }
    // The forward DFA's idle states by step (searches past line feeds or
    // not): the items of the search alone, no attempt under way but the
    // fresh one. Made once per program; known says whether they are.
    GrowArray<uint32_t> &IdleItems(bool pastLineFeeds) { return m_idleItems[pastLineFeeds]; }
    bool &IdleKnown() { return m_idleKnown; }

    // Whether skipping from the idle state to the finder's next candidate
    // pays: a skip costs a call, so it pays when skips jump far enough on
    // average. Learned over the searches of the cache; a search that does
    // not skip now and then forgets, so that it is tried again.
    bool SkipsPay() {
        if (m_skips < kSkipsLearned || m_skipped >= kSkipDistance * m_skips)
            return true;
        if (++m_searchesWithoutSkips == kSearchesToForget)
            m_skips = m_skipped = m_searchesWithoutSkips = 0;
        return false;
    }
    // Records a skip over distance characters; false when skipping no longer
    // pays.
    bool LearnSkip(size_t distance) {
        ++m_skips;
        m_skipped += distance;
        return m_skips < kSkipsLearned || m_skipped >= kSkipDistance * m_skips;
    }

private:
    struct StateInfo {
        size_t first;  // in m_items
        uint32_t count;
        uint32_t hash;
        int8_t boundary;
        int8_t stopCount;
        int8_t endingStops;
        bool taggedStretch;
        uint8_t shortPasses;
        StopRange stops[kMaxStops];
    };
    const StateInfo &State(int32_t row) const { return m_states[size_t(row) / m_rowBytes]; }
    void Clear();
    void GrowHash();
    size_t Bytes() const;

    const CDfaProgram *m_program = nullptr;
    uint64_t m_serial = 0;  // of the program served; 0: none
    uint32_t m_stride = 0;    // entries of a row: classes, rounded up to a multiple of 4
    uint32_t m_rowBytes = 0;  // 4 * m_stride, so that a row's offset has two tag bits free
    GrowArray<StateInfo> m_states;
    GrowArray<uint32_t> m_items;
    GrowArray<int32_t> m_transitions;
    GrowArray<int32_t> m_hash;  // rows by hash, open addressing (kUnknown: free), at most half full
    int32_t m_startRows[kStartKinds] = {kUnknown, kUnknown, kUnknown, kUnknown};
    uint32_t m_searchClears = 0;
    uint64_t m_clears = 0;
    uint64_t m_searchStates = 0;
    GrowArray<uint32_t> m_idleItems[2];
    bool m_idleKnown = false;
    static constexpr uint64_t kSkipsLearned = 32;
    static constexpr uint64_t kSkipDistance = 8;
    static constexpr uint32_t kSearchesToForget = 64;
    uint64_t m_skips = 0;
    uint64_t m_skipped = 0;
    uint32_t m_searchesWithoutSkips = 0;

    // Work areas: per instruction, then per position, the stamp of the
    // gathering that reached it.
    GrowArray<uint32_t> m_mark;
    uint32_t m_stamp = 0;
    GrowArray<uint32_t> m_stack;
    GrowArray<uint32_t> m_gathered;
};

#endif
