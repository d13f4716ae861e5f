// The test host's callbacks: one callback table for every test of the
// library, with or without GoogleTest. It records every log line, counts and
// checks every block (each block must come back to free exactly once), lowers
// ASCII in foldcase and counts the calls, and formats every dump piece into a
// string. Each callback can be made to fail or throw at its Nth call.
// The library takes plain function pointers without user data, so the host is
// one process-wide object, Host::Get().
#ifndef REGEXP_TESTS_SUPPORT_HOST_CALLBACKS_H
#define REGEXP_TESTS_SUPPORT_HOST_CALLBACKS_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "regexp.h"

namespace host {

// Strings of the library's character type.
using RString = std::basic_string<RE_WCHAR>;

// A 16-bit literal as the library's character type: W(u"a\x0000b").
RString W(std::u16string_view text);
// An 8-bit string, one character per byte (for generated ASCII patterns).
RString WFromBytes(std::string_view bytes);
// UTF-8 form of a library string (lone surrogates as U+FFFD), for messages.
std::string Utf8(const RE_WCHAR *text);
std::string Utf8(const RString &text);

// What a host callback throws when a test plans it to throw.
struct HostFault {
    const char *callback;
};

// A planned fault of one callback: the Nth call from arming (1 = the next
// call) fails (malloc returns null) or throws a HostFault. One shot: the
// calls after it behave normally again.
class FaultPlan {
public:
    void FailAt(long n) { m_countdown = n, m_throws = false; }
    void ThrowAt(long n) { m_countdown = n, m_throws = true; }
    void Disarm() { m_countdown = 0; }
    bool Armed() const { return m_countdown > 0; }
    // Called by the callback on each call: true when this is the planned one.
    bool Hit() { return m_countdown > 0 && --m_countdown == 0; }
    bool Throws() const { return m_throws; }

private:
    long m_countdown = 0;
    bool m_throws = false;
};

struct LogLine {
    int level;
    REE_RETCODE code;
    std::string message;

    bool operator==(const LogLine &other) const {
        return level == other.level && code == other.code && message == other.message;
    }
};
std::ostream &operator<<(std::ostream &out, const LogLine &line);

class Host {
public:
    static Host &Get();

    // The full table: all eight callbacks. Tests null out what they need.
    RE_CALLBACKS Callbacks() const;

    // Forgets everything recorded and disarms every fault. Live blocks are
    // kept: they still belong to the library.
    void Reset();

    // Log callback: every line, in order.
    std::vector<LogLine> log;
    FaultPlan logFault;
    // Messages only, in order (convenient for exact comparisons).
    std::vector<std::string> LogMessages() const;
    // Lines with level above RE_LOG_TRACE.
    std::vector<LogLine> Reports() const;

    // malloc/free: live blocks by address, with the size asked for.
    std::unordered_map<void *, size_t> live;
    std::vector<size_t> mallocSizes;  // every request, failed ones included
    long mallocCalls = 0;
    long freeCalls = 0;
    // free of a pointer that malloc did not hand out or that came back already;
    // such a pointer is not passed on to the C library.
    long badFrees = 0;
    uint32_t lastFreedMagic = 0;  // the first header word of the latest freed block
    FaultPlan mallocFault;        // FailAt: malloc returns null; ThrowAt: throws
    FaultPlan freeFault;          // ThrowAt only; the block is then not released
    size_t LiveBlocks() const { return live.size(); }

    // foldcase: ASCII lower-casing unless a test installs its own mapping.
    long foldcaseCalls = 0;
    std::function<uint32_t(uint32_t)> foldcaseMapping;
    FaultPlan foldcaseFault;

    // dump: the text so far, and each call's format and formatted piece.
    std::string dump;
    std::vector<std::string> dumpFormats;
    std::vector<std::string> dumpPieces;
    FaultPlan dumpFault;

    // Calls of a reserved callback, which the library must never make.
    long reservedCalls = 0;

    // Adds a failure to the running GoogleTest test when a block is still live,
    // a free was bad or a reserved callback was called. Defined with the
    // fixture in host.cpp; hosts without GoogleTest check the counters.
    void ExpectNoLeaks() const;

private:
    Host() = default;
};

// printf-style formatting of the directives the dump uses (%d %i %u %x %X %s
// %c %C %%, with '0' and '-' flags and a width). %C takes a 16-bit character
// as a 32-bit int and writes it in UTF-8. An unknown directive ends the
// piece with "<bad format>", so that no expected text can match it.
std::string FormatDump(const char *format, va_list args);

}  // namespace host

#endif
