// Definitions of the library state declared in library_state.h.
#include "util/library_state.h"

static_assert(sizeof(tagREE_RETCODE) == 4, "result codes are 32 bits wide");

ThreadState &ThisThread() {
    thread_local ThreadState state;
    return state;
}
uint32_t options = 0;
RE_CALLBACKS callbacks = {};
