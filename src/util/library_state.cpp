// Definitions of the process-wide library state declared in library_state.h.
#include "util/library_state.h"

static_assert(sizeof(tagREE_RETCODE) == 4, "result codes are 32 bits wide");

thread_local tagREE_RETCODE lasterror = REE_OK;
thread_local size_t errorOffset = REX_UNSET;
uint32_t options = 0;
RE_CALLBACKS callbacks = {};
