// The states of a lazy DFA within their budget; see dfa_cache.h.
#include "engines/dfa_cache.h"

#include <algorithm>

namespace {

// FNV-1a taken over whole 32-bit items instead of bytes. The closing shift mixes high bits into
// the low ones, since the hash table picks a slot from the low bits alone. Order counts: the same
// items in another order normally hash differently.
uint32_t HashItems(const uint32_t *items, size_t count) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ items[i]) * 16777619u;
    return hash ^ hash >> 15;
}

}  // namespace

void CDfaCache::Prepare(const CDfaProgram &program) {
    // Serials start at 1, so a cache with m_serial 0 never matches and is always prepared.
    if (m_serial == program.Serial())
        return;
    // The program is recorded last: a failed allocation leaves the cache
    // to be prepared again.
    m_serial = 0;
    // Five classes, for example, give a stride of 8 and rows of 32 bytes. Row offsets are then
    // multiples of 16, which keeps the tag bits of a transition free.
    m_stride = (program.Classes() + 3) & ~3u;
    m_rowBytes = 4 * m_stride;
    m_idleKnown = false;
    m_skips = m_skipped = m_searchesWithoutSkips = 0;
    Clear();
    const size_t marks = size_t(program.Instructions()) + program.Positions();
    m_mark.Clear();
    uint32_t *mark = m_mark.Extend(marks);
    // Zero means unreached, because BeginGathering raises the stamp to 1 before the first
    // gathering.
    std::fill(mark, mark + marks, 0u);
    m_stamp = 0;
    m_program = &program;
    m_serial = program.Serial();
}

// Every row offset handed out before is void afterwards, so the start rows go too. The gathered
// items stay, which lets Intern clear and then still record the state it was asked for.
void CDfaCache::Clear() {
    m_states.Clear();
    m_items.Clear();
    m_transitions.Clear();
    m_hash.Clear();
    for (int32_t &row : m_startRows)
        row = kUnknown;
}

size_t CDfaCache::Bytes() const {
    return m_states.Size() * sizeof(StateInfo) + m_items.Size() * sizeof(uint32_t) +
           m_transitions.Size() * sizeof(int32_t) + m_hash.Size() * sizeof(int32_t);
}

bool CDfaCache::HasRoomFor(size_t states) const {
    // At most every position and anchor in each state's items, and a
    // doubling of the hash on the way.
    const size_t items = size_t(m_program->Instructions()) + m_program->Positions() + 1;
    const size_t perState = items * sizeof(uint32_t) + m_stride * sizeof(int32_t) + 2 * sizeof(int32_t) +
                            sizeof(StateInfo);
    // The hash is counted a second time for the doubling that adding these states may cause.
    return Bytes() + m_hash.Size() * sizeof(int32_t) + states * perState <= kBudget;
}

void CDfaCache::BeginGathering() {
    // A new stamp makes all marks stale at once without touching them. Only when the 32-bit stamp
    // wraps to 0 must they be wiped, or marks of long past gatherings would look current.
    if (++m_stamp == 0) {
        std::fill(m_mark.Data(), m_mark.Data() + m_mark.Size(), 0u);
        m_stamp = 1;
    }
    m_gathered.Clear();
    m_stack.Clear();
}

void CDfaCache::AddPosition(uint32_t position) {
    // Positions are marked behind the instructions, so the two numberings share one array without
    // clashing.
    uint32_t &mark = m_mark[m_program->Instructions() + position];
    if (mark != m_stamp) {
        mark = m_stamp;
        m_gathered.Push(position);
    }
}

// Pushes without a mark of its own, so the caller must reach each anchor once, for which
// FirstVisit serves. The flag bit sorts anchors behind all positions.
void CDfaCache::AddAnchor(uint32_t inst) {
    m_gathered.Push(kAnchorItem | inst);
}

bool CDfaCache::GatheredEqual(const uint32_t *items, size_t count) const {
    return m_gathered.Size() == count && std::equal(items, items + count, m_gathered.Data());
}

// Intern compares item lists in order, so a DFA of sets must sort first: 7, 3 and 3, 7 then become
// one state.
void CDfaCache::SortGathered() {
    std::sort(m_gathered.Data(), m_gathered.Data() + m_gathered.Size());
}

void CDfaCache::GrowHash() {
    // Starting at 64 and doubling keeps the capacity a power of two, which the masking of hashes
    // relies on.
    const size_t capacity = m_hash.Size() ? 2 * m_hash.Size() : 64;
    GrowArray<int32_t> grown;
    int32_t *slots = grown.Extend(capacity);
    std::fill(slots, slots + capacity, kUnknown);
    for (size_t number = 0; number < m_states.Size(); ++number) {
        size_t slot = m_states[number].hash & (capacity - 1);
        while (slots[slot] != kUnknown)
            slot = (slot + 1) & (capacity - 1);
        slots[slot] = static_cast<int32_t>(number * m_rowBytes);
    }
    // The old table is replaced only once the new one is complete, so a failed allocation leaves
    // it intact.
    m_hash.Swap(grown);
}

int32_t CDfaCache::Intern(uint64_t charsRead, bool *cleared) {
    *cleared = false;
    const uint32_t count = static_cast<uint32_t>(m_gathered.Size());
    if (count == 0)
        return kDead;
    const uint32_t *items = m_gathered.Data();
    const uint32_t hash = HashItems(items, count);
    if (m_hash.Size() > 0) {
        const size_t mask = m_hash.Size() - 1;
        // The probe ends because at least half of the slots are free.
        for (size_t slot = hash & mask; m_hash[slot] != kUnknown; slot = (slot + 1) & mask) {
            const StateInfo &state = State(m_hash[slot]);
            if (state.hash == hash && state.count == count &&
                std::equal(items, items + count, m_items.Data() + state.first))
                return m_hash[slot];
        }
    }
    // What the state adds: its items, its row, its slot and record.
    const size_t adds = count * sizeof(uint32_t) + m_stride * sizeof(int32_t) + 2 * sizeof(int32_t) +
                        sizeof(StateInfo);
    // An empty cache takes the state even over budget, as clearing would gain nothing.
    if (Bytes() + adds > kBudget && m_states.Size() > 0) {
        // With 1000 states built in this search, fewer than 10000 characters read means giving up,
        // once three clears have happened. The cache is left as it was.
        if (m_searchClears >= kMinClears && charsRead < kMinCharsPerState * m_searchStates)
            return kGaveUp;
        Clear();
        ++m_searchClears;
        ++m_clears;
        *cleared = true;
    }
    // Reserve first, record last: a failed allocation leaves no half state.
    if (2 * (m_states.Size() + 1) > m_hash.Size())
        GrowHash();
    m_items.MakeRoom(count);
    m_transitions.MakeRoom(m_stride);
    m_states.MakeRoom(1);

    const int32_t row = static_cast<int32_t>(m_states.Size() * m_rowBytes);
    const StateInfo state = {m_items.Size(), count, hash, -1, kStopsUnknown, 0, false, 0, {}};
    std::copy(items, items + count, m_items.Extend(count));
    int32_t *entries = m_transitions.Extend(m_stride);
    std::fill(entries, entries + m_stride, kUnknown);
    m_states.Push(state);
    // The mask is taken anew, since clearing or growing may have replaced the table searched
    // above.
    const size_t mask = m_hash.Size() - 1;
    size_t slot = hash & mask;
    while (m_hash[slot] != kUnknown)
        slot = (slot + 1) & mask;
    m_hash[slot] = row;
    ++m_searchStates;
    return row;
}
