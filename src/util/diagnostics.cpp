// Log, raise and internal-check services; see diagnostics.h.
// Tested in tests/frame (internal_services_test.cpp).
#include "util/diagnostics.h"

#include "util/library_state.h"

// RaiseError and RaiseInternal differ only in the log level; both go through Raise, which logs,
// stores the code in LastError() and throws the bare code. A failed RE_CHECK arrives at FailCheck,
// which has AssertMessage compose the text and then raises REE_INTERNAL. That text is built in a
// fixed buffer without allocating, so a check can fail inside the allocator too.
const char kNoMemoryMessage[] = "Cannot REALLOC() enough memory!\n";

bool HasRequiredCallbacks(const RE_CALLBACKS &table) {
    return table.malloc && table.free && table.reserved1 && table.reserved2 && table.reserved3 &&
           table.foldcase;
}

void CheckCallbacks() {
    if (!HasRequiredCallbacks(callbacks))
        RaiseInternal(REE_NULLCALLBACK, "NULL callback function pointer!\n");
}

void LogMessage(int level, tagREE_RETCODE code, const char *message) {
    if (callbacks.log)
        callbacks.log(level, code, message);
}

[[noreturn]] static void Raise(int level, tagREE_RETCODE code, const char *message) {
    LogMessage(level, code, message);
    LastError() = code;
    throw code;
}

void RaiseError(tagREE_RETCODE code, const char *message) {
    Raise(RE_LOG_ERROR, code, message);
}

void RaiseInternal(tagREE_RETCODE code, const char *message) {
    Raise(RE_LOG_INTERNAL, code, message);
}

// Appends text to the buffer at *pos, never past its last byte.
static void Append(char *buffer, unsigned size, unsigned *pos, const char *text) {
    // One byte stays free for the NUL, so 256 bytes hold at most 255 characters and longer text is
    // cut.
    while (*text && *pos + 1 < size)
        buffer[(*pos)++] = *text++;
    buffer[*pos] = 0;
}

const char *AssertMessage(const char *text, const char *file, unsigned line) {
    // The caller gets a pointer into this buffer, good until the next call on the same thread.
    thread_local char buffer[256];
    const char *name = file;
    for (const char *p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    char digits[12];
    unsigned n = sizeof digits - 1;
    digits[n] = 0;
    do {
        digits[--n] = static_cast<char>('0' + line % 10);
        line /= 10;
    } while (line);
    unsigned pos = 0;
    Append(buffer, sizeof buffer, &pos, "Assertion failed at file ");
    Append(buffer, sizeof buffer, &pos, name);
    Append(buffer, sizeof buffer, &pos, " line ");
    Append(buffer, sizeof buffer, &pos, digits + n);
    Append(buffer, sizeof buffer, &pos, ": ");
    Append(buffer, sizeof buffer, &pos, text);
    return buffer;
}

void FailCheck(const char *text, const char *file, unsigned line) {
    RaiseInternal(REE_INTERNAL, AssertMessage(text, file, line));
}
