// The match engines a white-box test can force (internal build only): each
// test that runs a table of cases runs it once per engine, so that every
// engine is held to the same answers.
#ifndef REGEXP_TESTS_SUPPORT_ENGINES_H
#define REGEXP_TESTS_SUPPORT_ENGINES_H

#include "match/run_cache.h"

namespace host {

// AUTOMATIC lets each run choose.
inline constexpr Engine kEngines[] = {Engine::AUTOMATIC, Engine::BITSET, Engine::SPARSE, Engine::BREADTH_FIRST};

inline const char *EngineName(Engine engine) {
    switch (engine) {
    case Engine::AUTOMATIC: return "automatic";
    case Engine::BITSET: return "bitset backtracker";
    case Engine::SPARSE: return "sparse backtracker";
    case Engine::BREADTH_FIRST: return "breadth-first";
    }
    return "?";
}

// Forces an engine for the lifetime of the object.
class ForcedEngine {
public:
    explicit ForcedEngine(Engine engine) { ForcedEngineOfThread() = engine; }
    ~ForcedEngine() { ForcedEngineOfThread() = Engine::AUTOMATIC; }
    ForcedEngine(const ForcedEngine &) = delete;
    ForcedEngine &operator=(const ForcedEngine &) = delete;
};

}  // namespace host

#endif
