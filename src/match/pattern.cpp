// A handle's runs and the spans of a match; see pattern.h.
#include "match/pattern.h"

#include "match/search.h"
#include "util/memory.h"

CPattern::~CPattern() {
    Delete(m_program.load(std::memory_order_acquire));
}

const CMatchProgram &CPattern::Program() const {
    CMatchProgram *program = m_program.load(std::memory_order_acquire);
    if (program)
        return *program;
    Owned<CMatchProgram> made(New<CMatchProgram>(m_automaton));
    if (m_program.compare_exchange_strong(program, made.Get(), std::memory_order_acq_rel,
                                          std::memory_order_acquire))
        return *made.Take();
    return *program;  // another thread published one first
}

tagREE_RETCODE CPattern::Match(const MatchRequest &request, CMatchData &data) const {
    // The previous results go first, so that a failed run leaves none.
    data.result.Release();
    data.result.m_answeredBy = Engine::AUTOMATIC;
    const CMatchProgram &program = Program();
    if (request.from > request.length || !Search(m_automaton, program, data.cache, request, data.result))
        return REE_NOMATCH;
    data.result.m_matched = 1;
    return REE_MATCH;
}
