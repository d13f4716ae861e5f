// CAutomaton: a compiled pattern, the object behind a pattern handle. It
// owns its node table, the copy of the latest matched text (m_pText) and
// the capture pairs (m_pCaptures), which point into that copy. m_matched is
// 1 only after a run succeeded and every pair was stored.
#ifndef REGEXP_AUTOMATON_AUTOMATON_H
#define REGEXP_AUTOMATON_AUTOMATON_H

#include <cstddef>
#include <cstdint>

#include "automaton/node_table.h"
#include "automaton/required_char.h"
#include "regexp.h"

class CState;
struct CRunCache;

// Where a group matched: [begin, end) in m_pText; both null when the group
// took no part in the match.
struct CapturePair {
    const char16_t *begin;
    const char16_t *end;
};

class CAutomaton {
public:
    int32_t m_matched = 0;
    uint32_t m_options;  // the options word at creation
    CNodeTable m_nodes;
    int32_t m_startMinLen = 0;
    int32_t m_ct_parens = 0;
    char16_t *m_pText = nullptr;
    CapturePair *m_pCaptures = nullptr;
    // The search prefix's fork, when the pattern is unanchored.
    CForkNode *m_pSearchFork = nullptr;
    // A character that every match consumes, kNoRequiredChar, or
    // kRequiredCharUnknown until the first run looks for it
    // (automaton/required_char.h).
    int32_t m_requiredChar = kRequiredCharUnknown;
    // What the match runs leave for the next run (match/matcher.h): the
    // block of marks and stack slots, the visits counted so far, and the
    // spare state blocks.
    void *m_pRunBlock = nullptr;
    uint64_t m_runVisits = 0;
    CState *m_pSpareStates = nullptr;
    // The program, the start finder, the DFA and the backtracker's buffers
    // (match/run_cache.h), made at the first run.
    CRunCache *m_pRunCache = nullptr;

    // Empty automaton with the current options word; may raise REE_NOMEMORY.
    CAutomaton();
    ~CAutomaton() noexcept(false);
    CAutomaton(const CAutomaton &) = delete;
    CAutomaton &operator=(const CAutomaton &) = delete;

    // Drops the latest results: m_matched 0, no text copy, no pairs.
    void ReleaseResults();
    void StoreCapture(int32_t paren_id, const char16_t *begin, const char16_t *end);

    // Writes the flags line and every node through the dump callback.
    void Dump(Dumper dumper) const;

    // Runs the automaton over text (match/driver.cpp): REE_MATCH or
    // REE_NOMATCH, replacing the results of the previous run.
    tagREE_RETCODE Match(const char16_t *text);

    // Expands a template against the latest successful run
    // (match/replacement.cpp): count pass with a null buffer, then fill.
    size_t ExpandTemplate(const char16_t *s, char16_t *buffer) const;
    char16_t *BuildReplacement(const char16_t *s) const;
};

#endif
