// Definitions of the process-wide library state declared in library_state.h.
#include "util/library_state.h"

static_assert(sizeof(tagREE_RETCODE) == 4, "result codes are 32 bits wide");

namespace {
thread_local tagREE_RETCODE lastError = REE_OK;
thread_local size_t errorOffset = REX_UNSET;
}  // namespace

tagREE_RETCODE &LastError() {
    return lastError;
}

size_t &ErrorOffset() {
    return errorOffset;
}
uint32_t options = 0;
RE_CALLBACKS callbacks = {};
