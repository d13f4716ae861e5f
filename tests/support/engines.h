// The match engines a white-box test can force (internal build only): each
// test that runs a table of cases runs it once per engine, so that every
// engine is held to the same answers. A forced run is the export's own
// request with the engine set, through the export's frame.
#ifndef REGEXP_TESTS_SUPPORT_ENGINES_H
#define REGEXP_TESTS_SUPPORT_ENGINES_H

#include <string_view>

#include "api/pattern_calls.h"
#include "handle_internals.h"

namespace host {

// AUTOMATIC lets each run choose.
inline constexpr Engine kEngines[] = {Engine::AUTOMATIC, Engine::BITSET, Engine::SPARSE, Engine::BREADTH_FIRST,
                                      Engine::DFA};

inline const char *EngineName(Engine engine) {
    switch (engine) {
    case Engine::AUTOMATIC: return "automatic";
    case Engine::BITSET: return "bitset backtracker";
    case Engine::SPARSE: return "sparse backtracker";
    case Engine::BREADTH_FIRST: return "breadth-first";
    case Engine::DFA: return "DFA";
    case Engine::SCREEN: return "required-character screen";
    case Engine::LITERALS: return "literal searcher";
    }
    return "?";
}

// RE_Match(pattern, text) with engine forced.
inline REE_RETCODE MatchWith(Engine engine, RE_PATTERN *pattern, const RE_WCHAR *text) {
    MatchRequest request = MatchRequestOf(reinterpret_cast<const char16_t *>(text));
    request.engine = engine;
    return RunMatch(pattern, request, "Function RE_Match entered");
}

// REX_Match(pattern, text, length, start, flags) with engine forced.
inline REE_RETCODE MatchWith(Engine engine, RE_PATTERN *pattern, std::u16string_view text, size_t start,
                             uint32_t flags) {
    MatchRequest request = MatchRequestOf(text.data(), text.size(), start, flags);
    request.engine = engine;
    return RunMatch(pattern, request, "Function REX_Match entered");
}

// The engine that answered the handle's latest run.
inline Engine AnsweredBy(RE_PATTERN *pattern) {
    return ResultOf(pattern).m_answeredBy;
}

}  // namespace host

#endif
