// White-box access to what a pattern handle holds (internal build only):
// the compiled automaton, the results of its own latest run and the cache
// its runs work in, and the match program that its first run made.
#ifndef REGEXP_TESTS_SUPPORT_HANDLE_INTERNALS_H
#define REGEXP_TESTS_SUPPORT_HANDLE_INTERNALS_H

#include "match/pattern.h"
#include "regexp.h"

namespace host {

inline CPattern &PatternOf(RE_PATTERN *handle) {
    return *reinterpret_cast<CPattern *>(handle);
}

inline CAutomaton &AutomatonOf(RE_PATTERN *handle) {
    return PatternOf(handle).m_automaton;
}

inline CMatchResult &ResultOf(RE_PATTERN *handle) {
    return PatternOf(handle).m_own.result;
}

inline CMatchCache &CacheOf(RE_PATTERN *handle) {
    return PatternOf(handle).m_own.cache;
}

// Valid after the handle's first match.
inline const CMatchProgram &ProgramOf(RE_PATTERN *handle) {
    return *PatternOf(handle).ProgramIfMade();
}

}  // namespace host

#endif
