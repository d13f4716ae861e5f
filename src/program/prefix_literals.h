// The literals with which every match begins, read from the program: a set
// in priority order such that each match begins with one of them, and,
// where the pattern is a plain alternation of literals, exact: each match is
// the first of them, in priority order, that stands at its start. The
// search plan hands them to a literal searcher (src/prefilter) to find the
// candidates of a search, and answers an exact set with the searcher alone.
// Tested in tests/match (shortcuts) and through every engine.
#ifndef REGEXP_PROGRAM_PREFIX_LITERALS_H
#define REGEXP_PROGRAM_PREFIX_LITERALS_H

#include <cstddef>
#include <cstdint>

#include "program/program.h"
#include "util/grow_array.h"

class CPrefixLiterals {
public:
    // Most literals and characters gathered; a larger set is none. Ways
    // that end in the same literal are counted once, so the walk has a
    // budget of its own: steps per instruction, and a base.
    static constexpr uint32_t kMostLiterals = 1u << 18;
    static constexpr size_t kMostChars = size_t(1) << 22;
    static constexpr uint64_t kStepsPerInst = 64;
    static constexpr uint64_t kBaseSteps = uint64_t(1) << 16;
    // Characters read of a way; and those kept of each literal when some do
    // not end a match: enough to find candidates, short enough to share them.
    static constexpr uint32_t kMostLength = 256;
    static constexpr uint32_t kPrefixLength = 16;
    // Most members of a set that is taken character by character.
    static constexpr uint32_t kMostSetMembers = 4;

    CPrefixLiterals() = default;
    CPrefixLiterals(const CPrefixLiterals &) = delete;
    CPrefixLiterals &operator=(const CPrefixLiterals &) = delete;

    // Reads the literals from the program's entry: false, and none, when
    // some way to a match begins without one (the match may be empty, or
    // begins with '.', a large set or an anchor), or there would be too
    // many. May raise REE_NOMEMORY.
    bool Extract(const CProgram &program);

    uint32_t Count() const { return static_cast<uint32_t>(m_starts.Size()); }
    const char16_t *Literal(uint32_t i) const { return m_chars.Data() + m_starts[i]; }
    uint32_t Length(uint32_t i) const { return m_lengths[i]; }
    // Whether every match is one of the literals (each ends a match).
    bool Exact() const { return m_exact; }
    // The shortest literal's length.
    uint32_t Shortest() const { return m_shortest; }

private:
    void Clear();
    // Cuts every literal to kPrefixLength characters, each kept once.
    bool Shorten();

    GrowArray<char16_t> m_chars;
    GrowArray<uint32_t> m_starts;
    GrowArray<uint32_t> m_lengths;
    bool m_exact = false;
    uint32_t m_shortest = 0;
};

#endif
