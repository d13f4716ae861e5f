// The choice of a literal searcher; see literal_searcher.h.
#include "prefilter/literal_searcher.h"

#include "prefilter/aho_corasick.h"
#include "prefilter/pair_searcher.h"
#include "prefilter/teddy.h"
#include "util/diagnostics.h"

namespace {

// The widest of the sets the kind has that the processor runs.
Isa WidestFor(SearcherKind kind) {
    // Widest first, so the first set that passes both tests wins; SCALAR is the answer when none
    // does.
    for (Isa isa : {Isa::AVX2, Isa::SSSE3, Isa::SSE2})
        if (CLiteralSearcher::Has(kind, isa) && CpuRuns(isa))
            return isa;
    return Isa::SCALAR;
}

}  // namespace

bool CLiteralSearcher::Has(SearcherKind kind, Isa isa) {
    switch (kind) {
    case SearcherKind::PAIR: return isa != Isa::SSSE3;
    case SearcherKind::TEDDY: return isa != Isa::SSE2;
    default: return isa == Isa::SCALAR;
    }
}

void CLiteralSearcher::Build(const LiteralRef *literals, uint32_t count, bool ignoreCase) {
    RE_CHECK(count >= 1);
    // A pair scan that refuses its literal returns false, and the single literal goes on to the
    // fingerprint search below.
    if (count == 1 && BuildAs(SearcherKind::PAIR, WidestFor(SearcherKind::PAIR), literals, count, ignoreCase))
        return;
    // With kTeddyMost at 64, the automaton is tried from 65 literals on; if it refuses them, the
    // fingerprint search takes even this large set.
    if (count > kTeddyMost && BuildAs(SearcherKind::AHO_CORASICK, Isa::SCALAR, literals, count, ignoreCase))
        return;
    // The result can be ignored: the TEDDY case has no path that returns false.
    BuildAs(SearcherKind::TEDDY, WidestFor(SearcherKind::TEDDY), literals, count, ignoreCase);
}

bool CLiteralSearcher::BuildAs(SearcherKind kind, Isa isa, const LiteralRef *literals, uint32_t count,
                               bool ignoreCase) {
    RE_CHECK(Has(kind, isa) && CpuRuns(isa));
    RE_CHECK(count >= 1);
    // The new searcher grows in locals, which own it until it is complete. A refusal or a raise on
    // the way frees it and leaves m_finder, m_kind and m_isa untouched, as they change together
    // only at the end.
    Owned<CLiteralFinder> finder;
    switch (kind) {
    case SearcherKind::PAIR: {
        if (count != 1)
            return false;
        Owned<CPairSearcher> pair(New<CPairSearcher>());
        if (!pair->Build(literals[0], ignoreCase, isa))
            return false;
        finder.Reset(pair.Take());
        break;
    }
    case SearcherKind::TEDDY: {
        Owned<CTeddy> teddy(New<CTeddy>());
        teddy->Build(literals, count, ignoreCase, isa);
        finder.Reset(teddy.Take());
        break;
    }
    case SearcherKind::AHO_CORASICK: {
        Owned<CAhoCorasick> automaton(New<CAhoCorasick>());
        if (!automaton->Build(literals, count, ignoreCase))
            return false;
        finder.Reset(automaton.Take());
        break;
    }
    }
    m_finder = std::move(finder);
    m_kind = kind;
    m_isa = isa;
    return true;
}
