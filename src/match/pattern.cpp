// CPattern destruction; see pattern.h.
#include "match/pattern.h"

#include "util/memory.h"

CPattern::~CPattern() {
    CRunCache *runCache = m_pRunCache;
    m_pRunCache = nullptr;
    Delete(runCache);
    // m_automaton is destroyed after this body, with its results.
}
