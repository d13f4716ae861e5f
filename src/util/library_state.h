// The state of the library: per thread, the last error and the error
// offset; per loaded library, the options word and the installed callback
// table, which only the set-up calls write, while no other call runs.
#ifndef REGEXP_UTIL_LIBRARY_STATE_H
#define REGEXP_UTIL_LIBRARY_STATE_H

#include "regexp.h"

// The result of the latest framed export on this thread (RE_GetLastError).
// The per-thread values are reached through functions, so that no other
// file needs the thread-local wrapper of a variable it does not define.
tagREE_RETCODE &LastError();

// Where the latest RE_NewPattern on this thread stopped reading its pattern
// when it failed with a pattern error; REX_UNSET otherwise.
size_t &ErrorOffset();

// The options word of RE_SetOptions: RE_OPT_IGNORECASE, RE_OPT_EXACTMATCH.
extern uint32_t options;

// The host's callbacks, copied by RE_Init and cleared by RE_Close.
extern RE_CALLBACKS callbacks;

#endif
