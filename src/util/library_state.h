// Process-wide state of the library: the last error, the options word and
// the installed callback table. One instance per loaded library, no locks:
// the host makes one library call at a time.
#ifndef REGEXP_UTIL_LIBRARY_STATE_H
#define REGEXP_UTIL_LIBRARY_STATE_H

#include "regexp.h"

// The result of the latest framed export (RE_GetLastError).
extern tagREE_RETCODE lasterror;

// The options word of RE_SetOptions: RE_OPT_IGNORECASE, RE_OPT_EXACTMATCH.
extern uint32_t options;

// The host's callbacks, copied by RE_Init and cleared by RE_Close.
extern RE_CALLBACKS callbacks;

#endif
