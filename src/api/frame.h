// The frame shared by every framed export: entry trace, clearing of the
// last error, then the guarded part (CheckCallbacks and the work) with both
// catches. A raised code becomes the last error and the result (null for a
// pointer export); any other exception becomes REE_INTERNAL. Pre-checks are
// the export's own and come before RunFramed.
#ifndef REGEXP_API_FRAME_H
#define REGEXP_API_FRAME_H

#include <type_traits>

#include "regexp.h"
#include "util/diagnostics.h"
#include "util/library_state.h"
#include "util/memory.h"

// The failure result of an export: the code itself, or null.
template <typename Result>
Result FailureResult(tagREE_RETCODE code) {
    if constexpr (std::is_pointer_v<Result>)
        return nullptr;
    else
        return code;
}

// Refuses a call before its frame (a pre-check): the code becomes the last
// error, nothing is logged; the result is the code, or null.
template <typename Result>
Result Refuse(tagREE_RETCODE code) {
    ThisThread().lastError = code;
    return FailureResult<Result>(code);
}

// trace is "Function RE_Xxx entered"; work is the guarded part after
// CheckCallbacks and returns the export's normal result.
// An exception from the host's free, which the allocator records instead
// of throwing, makes the call fail with REE_INTERNAL as any other host
// exception does; the work has then released everything else it meant to.
// A work that hands out a new object checks the record itself, so that it
// never hands one out from a failed call.
template <typename Work>
auto RunFramed(const char *trace, Work &&work) -> decltype(work()) {
    using Result = decltype(work());
    LogMessage(RE_LOG_TRACE, REE_OK, trace);
    ThreadState &thread = ThisThread();
    thread.lastError = REE_OK;
    thread.hostFreeFailed = false;
    try {
        CheckCallbacks();
        Result result = work();
        if (!thread.hostFreeFailed)
            return result;
        thread.lastError = REE_INTERNAL;
        return FailureResult<Result>(REE_INTERNAL);
    } catch (tagREE_RETCODE code) {
        thread.lastError = thread.hostFreeFailed ? REE_INTERNAL : code;
        return FailureResult<Result>(thread.lastError);
    } catch (...) {
        thread.lastError = REE_INTERNAL;
        return FailureResult<Result>(REE_INTERNAL);
    }
}

// The public character type and the library's are both 16-bit code units.
static_assert(sizeof(RE_WCHAR) == sizeof(char16_t), "RE_WCHAR is a 16-bit code unit");

inline const char16_t *AsChar16(const RE_WCHAR *s) {
    return reinterpret_cast<const char16_t *>(s);
}

inline char16_t *AsChar16(RE_WCHAR *s) {
    return reinterpret_cast<char16_t *>(s);
}

#endif
