// CPattern: the object behind a pattern handle. It holds the compiled
// automaton; the match program that every run reads, made at the first run
// and published once, so that threads may run the handle at once with match
// data of their own; and the handle's own match data, which RE_Match and
// REX_Match use (one thread at a time). Tested in tests/match and
// tests/threads.
#ifndef REGEXP_MATCH_PATTERN_H
#define REGEXP_MATCH_PATTERN_H

#include <atomic>

#include "automaton/automaton.h"
#include "match/match_data.h"
#include "match/match_program.h"
#include "match/match_request.h"
#include "regexp.h"

class CPattern {
public:
    CAutomaton m_automaton;
    CMatchData m_own;

    // An empty automaton with the current options word; may raise
    // REE_NOMEMORY.
    CPattern() = default;
    ~CPattern();
    CPattern(const CPattern &) = delete;
    CPattern &operator=(const CPattern &) = delete;

    // Runs the pattern into data: REE_MATCH or REE_NOMATCH, replacing the
    // results of data's previous run. The start anchor holds at position 0
    // of the text only, the end anchor at its end only. Only data changes.
    tagREE_RETCODE Match(const MatchRequest &request, CMatchData &data) const;

    // The match program, made by the first run (threads racing to make it
    // keep the first published); null before. May raise REE_NOMEMORY.
    const CMatchProgram &Program() const;
    const CMatchProgram *ProgramIfMade() const { return m_program.load(std::memory_order_acquire); }

private:
    mutable std::atomic<CMatchProgram *> m_program{nullptr};
};

#endif
