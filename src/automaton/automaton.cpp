// CAutomaton creation; see automaton.h.
#include "automaton/automaton.h"

#include "util/library_state.h"

CAutomaton::CAutomaton() : m_options(options) {}
