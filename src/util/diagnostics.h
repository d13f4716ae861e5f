// Reporting and raising: the log callback, the result codes thrown inside
// the library, and the internal check RE_CHECK. Nothing in the library
// returns an error; RaiseError/RaiseInternal log, store the last error and
// throw the code, which only the export frames catch.
#ifndef REGEXP_UTIL_DIAGNOSTICS_H
#define REGEXP_UTIL_DIAGNOSTICS_H

#include "regexp.h"

// True when table holds every required callback (log and dump are optional).
bool HasRequiredCallbacks(const RE_CALLBACKS &table);

// Raises REE_NULLCALLBACK unless every required callback is installed.
void CheckCallbacks();

// Hands (level, code, message) to the host's log callback, if any.
void LogMessage(int level, tagREE_RETCODE code, const char *message);

// Logs at RE_LOG_ERROR (pattern and argument errors), stores, throws.
[[noreturn]] void RaiseError(tagREE_RETCODE code, const char *message);

// Logs at RE_LOG_INTERNAL (internal failures, exhausted memory), stores, throws.
[[noreturn]] void RaiseInternal(tagREE_RETCODE code, const char *message);

// Composes "Assertion failed at file F line L: TEXT" in the static buffer.
const char *AssertMessage(const char *text, const char *file, unsigned line);

// The message that goes with REE_NOMEMORY, also for the library's own limits.
extern const char kNoMemoryMessage[];

// [[noreturn]] failure path of RE_CHECK, kept out of line.
[[noreturn]] void FailCheck(const char *text, const char *file, unsigned line);

// Internal check: raises REE_INTERNAL naming the condition as written.
#define RE_CHECK(condition) \
    ((condition) ? (void)0 : FailCheck(#condition, __FILE__, __LINE__))

#endif
