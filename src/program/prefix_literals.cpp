// Reading the prefix literals from the program; see prefix_literals.h. A
// depth-first walk from the entry enumerates the ways to a match in
// priority order (a fork's next before its alt), each with the characters it
// has consumed so far, and ends a way where its literal ends: at acceptance
// (exact), or at anything that is no single character, at an instruction
// met again on the way (a loop) or at the length kept (inexact).
#include "program/prefix_literals.h"

#include <algorithm>
#include <cstring>

namespace {

// A way to walk later: from inst, with the first length characters of the
// current literal, and then member (when not 0xFFFFFFFF) appended.
struct Way {
    uint32_t inst;
    uint32_t length;
    uint32_t pathLength;  // instructions on the way so far
    uint32_t member;
};

constexpr uint32_t kNoMember = UINT32_MAX;

uint32_t HashChars(const char16_t *chars, uint32_t length) {
    uint32_t hash = 2166136261u;
    for (uint32_t i = 0; i < length; ++i)
        hash = (hash ^ chars[i]) * 16777619u;
    return hash;
}

// Collects literals once each, in the order first met.
class Collector {
public:
    Collector(GrowArray<char16_t> &chars, GrowArray<uint32_t> &starts, GrowArray<uint32_t> &lengths)
        : m_chars(chars), m_starts(starts), m_lengths(lengths) {}

    // False when there would be too many literals or characters.
    bool Add(const char16_t *literal, uint32_t length) {
        if (2 * (m_starts.Size() + 1) > m_slots.Size())
            Grow();
        const size_t mask = m_slots.Size() - 1;
        size_t slot = HashChars(literal, length) & mask;
        for (; m_slots[slot] != kFree; slot = (slot + 1) & mask) {
            const uint32_t i = m_slots[slot];
            if (m_lengths[i] == length && std::memcmp(m_chars.Data() + m_starts[i], literal, length * 2) == 0)
                return true;
        }
        if (m_starts.Size() == CPrefixLiterals::kMostLiterals || m_chars.Size() + length > CPrefixLiterals::kMostChars)
            return false;
        m_slots[slot] = static_cast<uint32_t>(m_starts.Size());
        m_starts.Push(static_cast<uint32_t>(m_chars.Size()));
        m_lengths.Push(length);
        std::copy(literal, literal + length, m_chars.Extend(length));
        return true;
    }

private:
    static constexpr uint32_t kFree = UINT32_MAX;

    void Grow() {
        const size_t capacity = m_slots.Size() ? 2 * m_slots.Size() : 64;
        GrowArray<uint32_t> grown;
        uint32_t *slots = grown.Extend(capacity);
        std::fill(slots, slots + capacity, kFree);
        for (uint32_t i = 0; i < m_starts.Size(); ++i) {
            size_t slot = HashChars(m_chars.Data() + m_starts[i], m_lengths[i]) & (capacity - 1);
            while (slots[slot] != kFree)
                slot = (slot + 1) & (capacity - 1);
            slots[slot] = i;
        }
        m_slots.Swap(grown);
    }

    GrowArray<char16_t> &m_chars;
    GrowArray<uint32_t> &m_starts;
    GrowArray<uint32_t> &m_lengths;
    GrowArray<uint32_t> m_slots;
};

// The members of a set when there are at most kMostSetMembers, else 0.
uint32_t FewMembers(const CProgram &program, const Inst &inst, char16_t *members) {
    if (inst.op != Op::Set)
        return 0;
    uint32_t count = 0;
    for (const char16_t *m = program.SetMembers(inst.alt); *m; ++m) {
        if (std::find(members, members + count, *m) != members + count)
            continue;
        if (count == CPrefixLiterals::kMostSetMembers)
            return 0;
        members[count++] = *m;
    }
    return count;
}

}  // namespace

bool CPrefixLiterals::Shorten() {
    GrowArray<char16_t> chars;
    GrowArray<uint32_t> starts, lengths;
    Collector collector(chars, starts, lengths);
    for (uint32_t i = 0; i < Count(); ++i)
        if (!collector.Add(Literal(i), std::min(Length(i), kPrefixLength)))
            return false;
    m_chars.Swap(chars);
    m_starts.Swap(starts);
    m_lengths.Swap(lengths);
    return true;
}

void CPrefixLiterals::Clear() {
    m_chars.Clear();
    m_starts.Clear();
    m_lengths.Clear();
    m_exact = false;
    m_shortest = 0;
}

bool CPrefixLiterals::Extract(const CProgram &program) {
    Clear();
    Collector collector(m_chars, m_starts, m_lengths);
    GrowArray<Way> ways;
    GrowArray<char16_t> literal;  // of the way being walked
    GrowArray<uint32_t> path;     // its instructions, to tell a loop
    GrowArray<uint8_t> onPath;
    uint8_t *on = onPath.Extend(program.Size());
    std::fill(on, on + program.Size(), uint8_t(0));
    bool exact = true;
    uint64_t steps = 0;
    const uint64_t budget = kBaseSteps + kStepsPerInst * program.Size();
    ways.Push(Way{program.Entry(), 0, 0, kNoMember});
    while (ways.Size() > 0) {
        const Way way = ways.Pop();
        while (path.Size() > way.pathLength)
            on[path.Pop()] = 0;
        // Depth first, the characters before the way's length are still
        // those of the way it forked from: every walk since wrote beyond.
        literal.Truncate(way.length);
        if (way.member != kNoMember)
            literal.Push(char16_t(way.member));
        uint32_t at = way.inst;
        // Where the way's literal ends: true when a match ends there too.
        bool ends = false, stops = false;
        while (!stops) {
            if (literal.Size() >= kMostLength) {
                stops = true;
                break;
            }
            if (on[at]) {  // a loop: the way goes round again
                stops = true;
                break;
            }
            if (++steps > budget) {
                Clear();
                return false;
            }
            on[at] = 1;
            path.Push(at);
            const Inst &inst = program[at];
            switch (inst.op) {
            case Op::Match:
                ends = stops = true;
                break;
            case Op::Char:
                literal.Push(char16_t(inst.arg));
                at = inst.next;
                break;
            case Op::Lits: {
                const uint32_t room = kMostLength - static_cast<uint32_t>(literal.Size());
                const uint32_t taken = inst.arg < room ? inst.arg : room;
                std::copy(program.Literal(inst.alt), program.Literal(inst.alt) + taken, literal.Extend(taken));
                if (taken < inst.arg)
                    stops = true;
                at = inst.next;
                break;
            }
            case Op::Open:
            case Op::Close:
                at = inst.next;
                break;
            case Op::Fork:
                ways.Push(Way{inst.alt, static_cast<uint32_t>(literal.Size()), static_cast<uint32_t>(path.Size()),
                              kNoMember});
                at = inst.next;
                break;
            default: {  // a set of a few members is a fork of characters
                char16_t members[kMostSetMembers];
                const uint32_t count = FewMembers(program, inst, members);
                if (count == 0) {
                    stops = true;
                    break;
                }
                for (uint32_t m = count; m-- > 1;)
                    ways.Push(Way{inst.next, static_cast<uint32_t>(literal.Size()),
                                  static_cast<uint32_t>(path.Size()), members[m]});
                literal.Push(members[0]);
                at = inst.next;
                break;
            }
            }
        }
        if (literal.Size() == 0 || !collector.Add(literal.Data(), static_cast<uint32_t>(literal.Size()))) {
            Clear();
            return false;
        }
        exact = exact && ends;
    }
    m_exact = exact;
    if (!exact && !Shorten()) {
        Clear();
        return false;
    }
    m_shortest = UINT32_MAX;
    for (uint32_t i = 0; i < Count(); ++i)
        m_shortest = std::min(m_shortest, m_lengths[i]);
    return true;
}
