// The state of the library: per thread, the last error, the error offset
// and the record of a failed host free; per loaded library, the options word and the installed callback
// table, which only the set-up calls write, while no other call runs.
#ifndef REGEXP_UTIL_LIBRARY_STATE_H
#define REGEXP_UTIL_LIBRARY_STATE_H

#include "regexp.h"

// What the library keeps per thread. One record, so that an export frame
// looks it up once.
struct ThreadState {
    // The result of the latest framed export on this thread (RE_GetLastError).
    tagREE_RETCODE lastError = REE_OK;
    // Where the latest RE_NewPattern on this thread stopped reading its
    // pattern when it failed with a pattern error; REX_UNSET otherwise.
    size_t errorOffset = REX_UNSET;
    // Whether a release failed since the running frame began (memory.h).
    bool hostFreeFailed = false;
};

// The calling thread's record, reached through a function of the file that
// defines it, so that no other file needs the thread-local wrapper of a
// variable it does not define.
ThreadState &ThisThread();

inline tagREE_RETCODE &LastError() {
    return ThisThread().lastError;
}

inline size_t &ErrorOffset() {
    return ThisThread().errorOffset;
}

// The options word of RE_SetOptions: RE_OPT_IGNORECASE, RE_OPT_EXACTMATCH.
extern uint32_t options;

// The host's callbacks, copied by RE_Init and cleared by RE_Close.
extern RE_CALLBACKS callbacks;

#endif
