// CAutomaton creation, destruction and capture storage; see automaton.h.
#include "automaton/automaton.h"

#include "util/diagnostics.h"
#include "util/library_state.h"
#include "util/memory.h"

CAutomaton::CAutomaton() : m_options(options) {}

CAutomaton::~CAutomaton() {
    ReleaseResults();
    // m_nodes is destroyed after this body, with all its nodes.
}

void CAutomaton::ReleaseResults() {
    m_matched = 0;
    char16_t *text = m_pText;
    CapturePair *captures = m_pCaptures;
    m_pText = nullptr;
    m_pCaptures = nullptr;
    MemFree(text);
    MemFree(captures);
}

void CAutomaton::StoreCapture(int32_t paren_id, const char16_t *begin, const char16_t *end) {
    RE_CHECK(paren_id < m_ct_parens);
    m_pCaptures[paren_id].begin = begin;
    m_pCaptures[paren_id].end = end;
}
