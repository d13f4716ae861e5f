// The search for the leftmost occurrence of any of a set of literals, the
// prefilter of the match plan. CLiteralSearcher::Build chooses one of three
// searchers by the set: one literal by a scan for two of its rarest
// characters (pair_searcher.h), a small set by fingerprints of their first
// characters (teddy.h), a large set by an Aho-Corasick automaton
// (aho_corasick.h); each scan on the widest instruction set the processor
// runs. Each searcher is exact: a position it gives holds a literal. After
// Build a searcher is immutable, and Find may run on many threads at once.
// Tested in tests/prefilter against a naive search.
#ifndef REGEXP_PREFILTER_LITERAL_SEARCHER_H
#define REGEXP_PREFILTER_LITERAL_SEARCHER_H

#include <cstddef>
#include <cstdint>

#include "util/cpu_features.h"
#include "util/memory.h"

struct LiteralRef {
    const char16_t *chars;
    uint32_t length;  // at least 1
};

// What each searcher answers; see CLiteralSearcher::Find.
class CLiteralFinder {
public:
    static constexpr size_t kNotFound = SIZE_MAX;

    virtual ~CLiteralFinder() = default;
    virtual size_t Find(const char16_t *text, size_t from, size_t end, uint32_t *which) const = 0;
};

enum class SearcherKind : uint8_t { PAIR, TEDDY, AHO_CORASICK };

class CLiteralSearcher {
public:
    static constexpr size_t kNotFound = CLiteralFinder::kNotFound;
    // Most literals that Build gives to the fingerprint search.
    static constexpr uint32_t kTeddyMost = 64;

    // Chooses and builds the searcher for count literals (count >= 1), in
    // priority order: the first literal has the highest. Under ignoreCase a
    // literal's character x takes a text character c when c == x, or when
    // x != 0 and caseFold(c) == caseFold(x). Copies what it keeps. May raise
    // REE_NOMEMORY (and anything the host's foldcase throws); the searcher is
    // then as it was.
    void Build(const LiteralRef *literals, uint32_t count, bool ignoreCase);

    // Builds that kind of searcher with scans of that instruction set, as
    // Build does once it has chosen (tests force each kind and set through
    // it). False, and the searcher as it was, when the kind cannot take the
    // set: a pair scan needs one literal with a character that at most two
    // text characters match; under Ignore Case the automaton needs literals
    // without NUL or a fold under which only NUL folds like NUL. The set must
    // run on this processor (CpuRuns) and be one the kind has (Has).
    bool BuildAs(SearcherKind kind, Isa isa, const LiteralRef *literals, uint32_t count, bool ignoreCase);
    // Whether the kind has scans of that set: the pair scan SCALAR, SSE2 and
    // AVX2; the fingerprint search SCALAR, SSSE3 and AVX2; the automaton
    // SCALAR.
    static bool Has(SearcherKind kind, Isa isa);

    bool Built() const { return bool(m_finder); }
    SearcherKind Kind() const { return m_kind; }
    Isa InstructionSet() const { return m_isa; }

    // Of a built searcher: the leftmost p in [from, end) at which some
    // literal occurs wholly inside [from, end), or kNotFound; *which (when
    // not null) receives the first literal, in priority order, that occurs
    // at p. Reads text only inside [from, end). Under Ignore Case it
    // compares through caseFold, whose every block Build fills, so that Find
    // allocates nothing in the session of its Build (in a later one the
    // searcher is stale anyway: its tables hold the fold it was built with).
    size_t Find(const char16_t *text, size_t from, size_t end, uint32_t *which) const {
        return m_finder->Find(text, from, end, which);
    }

private:
    Owned<CLiteralFinder> m_finder;
    SearcherKind m_kind = SearcherKind::PAIR;
    Isa m_isa = Isa::SCALAR;
};

#endif
