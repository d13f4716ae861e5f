/*
 * regexp.hpp - header-only C++ layer over the C interface of regexp.h.
 *
 *   regexp::Session session;                    // RE_Init ... RE_Close
 *   regexp::Pattern p = session.compile(u"(a+)b");
 *   regexp::Match m = p.find(u"xaab");          // m.begin() 1, m[1] "aa"
 *   for (const regexp::Match &each : p.find_all(u"ab aab")) ...
 *   std::u16string s = p.replace_all(u"ab aab", u"<\\1>");  // "<a> <aa>"
 *
 * A Session installs ready callbacks (malloc/free of the C library, Unicode
 * case folding of the Basic Multilingual Plane, optional log and dump sinks).
 * The sessions of a process share the library: the first opens it, a later
 * one with the same allocator joins it (an Error says why one cannot), and
 * the library closes when the last session and the last Pattern compiled
 * through any of them are gone; replacement strings are copied and freed at
 * once; a Pattern made without a Session opens (or joins) a session of
 * the default settings. Each session's sinks see its own calls only. A
 * Pattern's search, find, find_all and replace_all may run on several
 * threads at once (each search works in match data of its own, from a
 * small pool in the Pattern); match, replace and group share the Pattern's
 * latest match and run on one thread at a time; set-up calls (set_options,
 * the character setters) wait for running calls. A call from inside a
 * callback throws std::logic_error.
 * Failures throw regexp::Error with the result code, the message the library
 * logged and, for a pattern error, its offset; an exception thrown by a sink
 * leaves the call it happened in. Texts go to REX_Match with their length, so
 * they are never copied to be NUL-terminated. Tested by tests/cpp.
 */
#ifndef REGEXP_HPP
#define REGEXP_HPP

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "regexp.h"
#include "regexp_utf8.hpp"
#include "regexp_casefold.hpp"

/* How the locks below wait: they let another thread that is ready run on
 * this processor. Under MinGW's win32 thread model GCC 12's
 * std::this_thread::yield does nothing, so there they ask the system,
 * declared as <windows.h> declares it (this header leaves that out, for
 * the macros it brings). */
#if defined(_WIN32) && defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
extern "C" __declspec(dllimport) int __stdcall SwitchToThread(void);
namespace regexp::detail {
inline void yield_thread() noexcept { SwitchToThread(); }
}  // namespace regexp::detail
#else
namespace regexp::detail {
inline void yield_thread() noexcept { std::this_thread::yield(); }
}  // namespace regexp::detail
#endif

namespace regexp {

static_assert(sizeof(RE_WCHAR) == sizeof(char16_t), "RE_WCHAR is one 16-bit code unit");

/* An offset that is not there: an unset group, no error position. */
inline constexpr std::size_t unset = REX_UNSET;

/* ---- Result codes ------------------------------------------------------ */

/* The enumerator's name, e.g. "REE_NOMATCH"; "REE_?" for unknown values. */
inline const char *code_name(REE_RETCODE code) noexcept {
    switch (code) {
    case REE_OK: return "REE_OK";
    case REE_MATCH: return "REE_MATCH";
    case REE_NOMATCH: return "REE_NOMATCH";
    case REE_NOMEMORY: return "REE_NOMEMORY";
    case REE_NULLARG: return "REE_NULLARG";
    case REE_BADPARAM: return "REE_BADPARAM";
    case REE_INTERNAL: return "REE_INTERNAL";
    case REE_EMPTYPATTERN: return "REE_EMPTYPATTERN";
    case REE_NULLCALLBACK: return "REE_NULLCALLBACK";
    case REE_SETEXCLUSIVE: return "REE_SETEXCLUSIVE";
    case REE_BADRANGE: return "REE_BADRANGE";
    case REE_RANGEWITHSET: return "REE_RANGEWITHSET";
    case REE_PAREN: return "REE_PAREN";
    case REE_NOSETEND: return "REE_NOSETEND";
    case REE_NOBRACE: return "REE_NOBRACE";
    case REE_BADDIGIT: return "REE_BADDIGIT";
    case REE_BADLIMIT: return "REE_BADLIMIT";
    case REE_TRAILINGESCAPE: return "REE_TRAILINGESCAPE";
    case REE_BADHEX: return "REE_BADHEX";
    case REE_EMPTYATOM: return "REE_EMPTYATOM";
    case REE_UNEXPECTED: return "REE_UNEXPECTED";
    case REE_ILLEGAL: return "REE_ILLEGAL";
    }
    return "REE_?";
}

/*
 * A failed library call: its result code, the message the library logged
 * for it, byte for byte (empty when it logged none, as for REE_NOMATCH from
 * replace), and for a pattern error the offset in the pattern at which
 * reading it stopped (regexp::unset otherwise): in code units of a UTF-16
 * pattern, in bytes of a UTF-8 one. what() is that message without its final
 * line feed, or the code's name when there is no message, followed by the
 * note in parentheses when there is one (a pattern past the library's limits
 * has one).
 */
class Error : public std::runtime_error {
public:
    Error(REE_RETCODE code, std::string message, std::size_t offset = unset, std::string_view note = {})
        : std::runtime_error(describe(code, message, note)), m_code(code), m_message(std::move(message)),
          m_offset(offset) {}

    REE_RETCODE code() const noexcept { return m_code; }
    const std::string &message() const noexcept { return m_message; }
    std::size_t offset() const noexcept { return m_offset; }

private:
    static std::string describe(REE_RETCODE code, const std::string &message, std::string_view note) {
        std::string text = message.empty() ? code_name(code) : message;
        if (text.back() == '\n') text.pop_back();
        if (!note.empty()) text.append(" (").append(note).append(")");
        return text;
    }

    REE_RETCODE m_code;
    std::string m_message;
    std::size_t m_offset;
};

/* ---- UTF-8 and UTF-16 -------------------------------------------------- */
/* Conversions with the codec of regexp_utf8.hpp, lossless both ways. */

inline void append_utf16(std::u16string &out, std::string_view utf8) {
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        char16_t units[2];
        char16_t *written = units;
        p += decode_utf8_char(p, end, written);
        out.append(units, static_cast<std::size_t>(written - units));
    }
}

inline void append_utf8(std::string &out, std::u16string_view utf16) {
    for (std::size_t i = 0; i < utf16.size();) {
        Utf8Char c = encode_utf8_char(utf16.data(), utf16.size(), i);
        out.append(c.bytes, c.length);
        i += c.units;
    }
}

inline std::u16string to_utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    append_utf16(out, utf8);
    return out;
}

inline std::string to_utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    append_utf8(out, utf16);
    return out;
}

/* ---- Searches ---------------------------------------------------------- */

/* Flags of a search, or'ed. ignore_case: Ignore Case for this search (the
 * options word's bit still counts); past_line_feeds: search and find try
 * every start position of the text, past line feeds too, as find_all and
 * replace_all always do; first_line: find_all and replace_all give only the
 * matches that begin on the text's first line (at its first line feed or
 * before). */
enum search_flags : unsigned {
    ignore_case = REX_IGNORECASE,
    past_line_feeds = REX_PASTLINEFEEDS,
    first_line = 1u << 16
};

/* Where a match or a group lies: [begin, end) in code units of the text
 * given (bytes of a UTF-8 text). */
struct Span {
    std::size_t begin, end;
};

/* ---- Session settings -------------------------------------------------- */

/* Receives every log line of its session's calls: level (RE_LOG_...), code,
 * message (8-bit). */
using LogSink = std::function<void(int level, REE_RETCODE code, std::string_view message)>;
/* Receives the whole dump of each pattern that compile() built, in UTF-8. */
using DumpSink = std::function<void(std::string_view text)>;

/* A sink that appends each dump to a string. */
inline DumpSink dump_into(std::string &out) {
    return [&out](std::string_view text) { out.append(text); };
}

/* A sink that appends each message from min_level up to a string, one a line. */
inline LogSink log_into(std::string &out, int min_level = RE_LOG_ERROR) {
    return [&out, min_level](int level, REE_RETCODE, std::string_view message) {
        if (level < min_level) return;
        out.append(message);
        if (message.empty() || message.back() != '\n') out.push_back('\n');
    };
}

/* What a Session installs; malloc and free are the process's, shared by every
 * session, the sinks are the session's own. */
struct Settings {
    LogSink log;    // null: the lines are only kept for the exceptions
    DumpSink dump;  // null: no dump (the library writes none unless its first session had a sink)
    void *(RE_CALL *malloc)(std::size_t size) = nullptr;  // null: std::malloc
    void (RE_CALL *free)(void *block) = nullptr;          // null: std::free
};

namespace detail {

inline const RE_WCHAR *wide(const char16_t *s) noexcept { return reinterpret_cast<const RE_WCHAR *>(s); }
/* A NUL-terminated string of the C interface as the code units it holds. */
inline std::u16string_view units(const RE_WCHAR *s) noexcept {
    return std::u16string_view(reinterpret_cast<const char16_t *>(s));
}

/*
 * What a running library call records. The library's callbacks carry no
 * user data, so they find here the settings of the session whose call it
 * is, and leave here the latest report (level >= RE_LOG_ERROR), the dump of
 * a compile and the first exception that a sink threw. It lives on the
 * stack of the call (Client::call), which the thread reaches through a
 * thread-local pointer, null outside a call: a thread-local record of its
 * own would be destroyed at thread exit, and under MinGW's posix threads
 * that destructor runs after the runtime has freed the record's storage.
 */
struct Call {
    explicit Call(const Settings &session) noexcept : settings(&session) {}

    const Settings *settings;
    REE_RETCODE reportCode = REE_OK;
    std::string reportMessage;
    std::u16string dumpText;
    std::u16string scratch;  // NUL-terminated copies of patterns, templates, class strings
    std::exception_ptr sinkError;
    bool mallocFailed = false;  // the host's malloc returned null during the call
};

/* The calling thread's running call; null outside one. */
inline Call *&running_call() noexcept {
    static thread_local Call *running = nullptr;
    return running;
}
/* The running call, for code that runs inside one only. */
inline Call &this_call() noexcept { return *running_call(); }

/* A NUL-terminated copy of a string in the call's scratch buffer, valid
 * until the next; taken inside a call only, so that a callback cannot
 * overwrite a string the library is reading. */
inline const RE_WCHAR *terminated(std::u16string_view s) {
    std::u16string &scratch = this_call().scratch;
    scratch.assign(s.data(), s.size());
    return wide(scratch.c_str());
}
inline const RE_WCHAR *terminated(std::string_view utf8) {
    std::u16string &scratch = this_call().scratch;
    scratch.clear();
    append_utf16(scratch, utf8);
    return wide(scratch.c_str());
}

/* The calling thread's number: threads take them in turn, at their first call. */
inline std::size_t thread_number() noexcept {
    static std::atomic<std::size_t> next{0};
    static thread_local const std::size_t mine = next.fetch_add(1, std::memory_order_relaxed);
    return mine;
}

/*
 * A lock for rare, short waits (opening and closing the library, set-up
 * calls, the default session): a flag that a waiting thread tries again
 * after yielding. It needs atomics alone, which every MinGW thread model
 * has (the win32 one has no std::mutex). Serves std::lock_guard.
 */
class SpinLock {
public:
    void lock() noexcept {
        while (m_held.test_and_set(std::memory_order_acquire)) yield_thread();
    }
    void unlock() noexcept { m_held.clear(std::memory_order_release); }

private:
    std::atomic_flag m_held = ATOMIC_FLAG_INIT;
};

/*
 * Lets pattern calls run together and a set-up call run alone, as the
 * library requires. A pattern call counts itself in its thread's stripe of
 * `running` unless a set-up call has raised `setup`, and then waits for it
 * to end; a set-up call (one at a time, under `setupLock`) raises `setup`
 * and waits for every stripe to fall to zero. Each side writes its own flag
 * before it reads the other's (sequentially consistent), so at least one of
 * them sees the other. Threads count in stripes on cache lines of their own,
 * taken in turn, so that pattern calls on many threads do not contend for
 * one line. The lock_shared/lock pairs serve std::shared_lock and
 * std::unique_lock.
 */
class CallGate {
public:
    void lock_shared() noexcept {
        std::atomic<long> &mine = m_running[stripe()].count;
        for (;;) {
            mine.fetch_add(1);
            if (!m_setup.load()) return;
            mine.fetch_sub(1);
            std::lock_guard<SpinLock> wait(m_setupLock);  // until the set-up call ends
        }
    }
    void unlock_shared() noexcept { m_running[stripe()].count.fetch_sub(1); }
    void lock() noexcept {
        m_setupLock.lock();
        m_setup.store(true);
        for (const Stripe &each : m_running)
            while (each.count.load() != 0) yield_thread();
    }
    void unlock() noexcept {
        m_setup.store(false);
        m_setupLock.unlock();
    }

private:
    static constexpr std::size_t kStripes = 16;
    struct alignas(64) Stripe {
        std::atomic<long> count{0};
    };
    static std::size_t stripe() noexcept { return thread_number() % kStripes; }

    Stripe m_running[kStripes];
    std::atomic<bool> m_setup{false};
    SpinLock m_setupLock;
};

/*
 * The library as the sessions of the process share it: which allocator and
 * whether a dump callback it was opened with, and how many sessions hold it.
 * `lock` guards these and orders opening and closing; every call passes
 * `calls`, pattern calls together, set-up calls alone.
 */
struct SharedLibrary {
    SpinLock lock;
    CallGate calls;
    std::size_t sessions = 0;
    void *(RE_CALL *malloc)(std::size_t size) = nullptr;
    void (RE_CALL *free)(void *block) = nullptr;
    bool dumps = false;
};

inline SharedLibrary &shared_library() noexcept {
    static SharedLibrary library;
    return library;
}

/*
 * One Session's part of the library, shared by the Session and its Patterns:
 * its settings, reached by the callbacks during its calls. The first client
 * of the process opens the library (RE_Init), a later one joins it when its
 * allocator is the same and it needs no dump the library does not write, and
 * the last one to go closes it (RE_Close, its log sink receiving the trace).
 */
class Client {
public:
    explicit Client(Settings settings) : m_settings(std::move(settings)) {
        SharedLibrary &library = shared_library();
        std::lock_guard<SpinLock> lock(library.lock);
        if (library.sessions == 0) {
            library.malloc = m_settings.malloc;  // before RE_Init, which may allocate through it
            library.free = m_settings.free;
            library.dumps = static_cast<bool>(m_settings.dump);
            open();
        } else if (m_settings.malloc != library.malloc || m_settings.free != library.free) {
            throw Error(REE_BADPARAM, "regexp: the open session has another malloc or free");
        } else if (m_settings.dump && !library.dumps) {
            throw Error(REE_BADPARAM, "regexp: the open session has no dump sink, so the library writes no dump");
        }
        ++library.sessions;
    }
    ~Client() {
        SharedLibrary &library = shared_library();
        std::lock_guard<SpinLock> lock(library.lock);
        if (--library.sessions == 0) close();
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    /* Runs one library call on a pattern (see call()). */
    template <class Work>
    auto run(Work &&work) -> decltype(work()) {
        return call<std::shared_lock<CallGate>>(std::forward<Work>(work));
    }
    /* Runs one set-up call, once no other call runs. */
    template <class Work>
    auto run_setup(Work &&work) -> decltype(work()) {
        return call<std::unique_lock<CallGate>>(std::forward<Work>(work));
    }

    /* True when a sink threw during the running call. */
    static bool sinkFailed() noexcept { return this_call().sinkError != nullptr; }

    /* The failure of the running call as an Error, with its logged message. */
    static Error failure(REE_RETCODE code, std::size_t offset = unset, std::string_view note = {}) {
        const Call &running = this_call();
        return Error(code, running.reportCode == code ? running.reportMessage : std::string(), offset, note);
    }
    /* True when the host's malloc returned null during the running call, so
     * that REE_NOMEMORY means exhausted memory rather than a limit. */
    static bool mallocFailed() noexcept { return this_call().mallocFailed; }
    /* Throws the failure unless code is REE_OK. */
    static void check(REE_RETCODE code) {
        if (code != REE_OK) throw failure(code);
    }

    const Settings &settings() const noexcept { return m_settings; }

private:
    /*
     * Refuses a call from inside a callback, takes the lock, points the
     * callbacks at a new record of the call with this session's settings,
     * runs `work` (which cleans up its own results when a sink failed), then
     * rethrows what a sink threw during the call.
     */
    template <class Lock, class Work>
    auto call(Work &&work) -> decltype(work()) {
        Call *&current = running_call();
        if (current) throw std::logic_error("regexp: a library call from inside a callback");
        Lock lock(shared_library().calls);
        Call running(m_settings);
        current = &running;
        struct Leave {
            Call *&current;
            ~Leave() { current = nullptr; }
        } leave{current};
        auto result = work();
        if (running.sinkError) std::rethrow_exception(running.sinkError);
        return result;
    }

    /* RE_Init with this session's callbacks; closes again when a sink threw. */
    void open() {
        RE_CALLBACKS table = callbacks();
        REE_RETCODE code = REE_OK;
        try {
            run_setup([&] {
                code = RE_Init(&table);
                check(code);
                return 0;
            });
        } catch (...) {
            if (code == REE_OK) close();
            throw;
        }
    }
    /* RE_Close; an exception that a sink throws meanwhile is dropped. */
    void close() noexcept {
        try {
            run_setup([] { return RE_Close(); });
        } catch (...) {
        }
    }

    RE_CALLBACKS callbacks() const noexcept {
        RE_CALLBACKS table{};
        table.log = &onLog;
        table.malloc = &onMalloc;
        table.free = m_settings.free ? m_settings.free : &onFree;
        table.reserved1 = table.reserved2 = table.reserved3 = &onReserved;
        table.foldcase = &onFoldcase;
        table.dump = m_settings.dump ? &onDump : nullptr;
        return table;
    }

    /* Stores the first exception that a sink or a recording step throws. */
    template <class Step>
    static void guard(Call &running, Step &&step) noexcept {
        try {
            step();
        } catch (...) {
            if (!running.sinkError) running.sinkError = std::current_exception();
        }
    }

    static void RE_CALL onLog(int level, REE_RETCODE code, const char *message) noexcept {
        Call *running = running_call();
        if (!running) return;
        guard(*running, [&] {
            if (level >= RE_LOG_ERROR) {
                running->reportCode = code;
                running->reportMessage = message;
            }
            if (running->settings->log) running->settings->log(level, code, message);
        });
    }
    /* The open library's malloc (std::malloc when the first session gave
     * none), noting a null result for the running call. */
    static void *RE_CALL onMalloc(std::size_t size) noexcept {
        void *(RE_CALL *hostMalloc)(std::size_t) = shared_library().malloc;
        void *block = hostMalloc ? hostMalloc(size) : std::malloc(size);
        Call *running = running_call();
        if (!block && running) running->mallocFailed = true;
        return block;
    }
    static void RE_CALL onFree(void *block) noexcept { std::free(block); }
    static void RE_CALL onReserved() noexcept {}
    static std::uint32_t RE_CALL onFoldcase(std::uint32_t ch) noexcept {
        return fold_case(static_cast<std::uint16_t>(ch));
    }

    /* Appends one dump piece: a printf-style format with %d, %s, %X, %C (a
     * 16-bit character) and %%, with the '0' flag and a width. The text is
     * kept in UTF-16 so that characters split over several calls (surrogate
     * pairs) join up; 8-bit bytes above 0x7F keep their value as escapes.
     * Only a session with a dump sink keeps it. */
    static void RE_CALL onDump(const char *format, ...) noexcept {
        Call *running = running_call();
        if (!running || !running->settings->dump) return;
        va_list args;
        va_start(args, format);
        guard(*running, [&] { formatDump(running->dumpText, format, args); });
        va_end(args);
    }

    static void formatDump(std::u16string &out, const char *format, va_list args) {
        auto bytes = [&out](const char *s) {
            for (; *s; ++s) {
                unsigned char b = static_cast<unsigned char>(*s);
                out.push_back(static_cast<char16_t>(b < 0x80 ? b : 0xDC00 | b));
            }
        };
        for (const char *f = format; *f; ++f) {
            if (*f != '%') {
                char single[2] = {*f, 0};
                bytes(single);
                continue;
            }
            char spec[16] = "%";
            std::size_t n = 1;
            while ((f[1] == '0' || (f[1] >= '1' && f[1] <= '9')) && n < sizeof spec - 3) spec[n++] = *++f;
            char conversion = *++f;
            char number[64];
            switch (conversion) {
            case 'd':
            case 'X':
                spec[n++] = conversion;
                spec[n] = 0;
                std::snprintf(number, sizeof number, spec, va_arg(args, int));
                bytes(number);
                break;
            case 's': bytes(va_arg(args, const char *)); break;
            case 'C': out.push_back(static_cast<char16_t>(va_arg(args, int))); break;
            case '%': out.push_back(u'%'); break;
            default: return;  // an unknown directive (or the end): stop this piece
            }
        }
    }


    Settings m_settings;
};

/*
 * The session of the default settings that Patterns made without a Session
 * hold: opened (or joined) by the first such Pattern, closed with the last.
 */
inline std::shared_ptr<Client> default_client() {
    static SpinLock guard;
    static std::weak_ptr<Client> current;
    std::lock_guard<SpinLock> lock(guard);
    if (std::shared_ptr<Client> client = current.lock()) return client;
    std::shared_ptr<Client> client = std::make_shared<Client>(Settings{});
    current = client;
    return client;
}

/*
 * Match data for the searches of one Pattern, so that threads may search it
 * at once: a thread takes the data of its own slot (it gives it back after
 * the search), or new data when another thread holds it; a slot already
 * filled at the give-back frees the data. Each slot sits on a cache line of
 * its own, so that threads on distinct slots do not contend. Taken and given
 * back inside a library call.
 */
class MatchDataPool {
public:
    static constexpr std::size_t kSlots = 16;

    MatchDataPool() = default;
    MatchDataPool(const MatchDataPool &) = delete;
    MatchDataPool &operator=(const MatchDataPool &) = delete;

    REX_MATCHDATA *take(const RE_PATTERN *pattern) {
        if (REX_MATCHDATA *data = m_slots[slot()].data.exchange(nullptr, std::memory_order_acquire)) return data;
        REX_MATCHDATA *data = REX_NewMatchData(pattern);
        if (!data) throw Client::failure(RE_GetLastError());
        return data;
    }
    void give_back(REX_MATCHDATA *data) noexcept {
        REX_MATCHDATA *empty = nullptr;
        if (!m_slots[slot()].data.compare_exchange_strong(empty, data, std::memory_order_release))
            REX_DeleteMatchData(data);
    }
    /* Frees every slot's data; when no search runs. */
    void clear() noexcept {
        for (Slot &each : m_slots) REX_DeleteMatchData(each.data.exchange(nullptr));
    }

    /* The data of one search, given back when it goes. */
    class Lease {
    public:
        Lease(MatchDataPool &pool, const RE_PATTERN *pattern) : m_pool(pool), m_data(pool.take(pattern)) {}
        ~Lease() { m_pool.give_back(m_data); }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        REX_MATCHDATA *get() const noexcept { return m_data; }

    private:
        MatchDataPool &m_pool;
        REX_MATCHDATA *m_data;
    };

private:
    struct alignas(64) Slot {
        std::atomic<REX_MATCHDATA *> data{nullptr};
    };
    static std::size_t slot() noexcept { return thread_number() % kSlots; }

    Slot m_slots[kSlots];
};

/*
 * The text of a search as the caller gave it (given) and as the library
 * reads it (wide), and the spans of the one turned into those of the other.
 * A UTF-16 text is both. A UTF-8 text is converted once, its part before
 * the start offset and the rest each on their own, so that the start maps
 * to a code unit exactly; spans map back to byte offsets by walking the
 * converted text from the previous match on (the searches move forward),
 * another offset (a pattern error's) from the start. An offset between the
 * halves of a surrogate pair maps to the end of its character.
 */
template <class Char>
class Text;

template <>
class Text<char16_t> {
public:
    Text(std::u16string_view text, std::size_t start) noexcept : m_text(text), m_start(start) {}

    std::u16string_view given() const noexcept { return m_text; }
    std::u16string_view wide() const noexcept { return m_text; }
    std::size_t start() const noexcept { return m_start; }
    std::size_t given_offset(std::size_t unit) const noexcept { return unit; }

    void to_given(const REX_SPAN *spans, std::size_t count, std::vector<Span> &out) const {
        out.clear();
        for (std::size_t i = 0; i < count; ++i) out.push_back({spans[i].begin, spans[i].end});
    }
    static void append(std::u16string &out, std::u16string_view wide) { out.append(wide); }

private:
    std::u16string_view m_text;
    std::size_t m_start;
};

template <>
class Text<char> {
public:
    Text(std::string_view utf8, std::size_t start) : m_given(utf8) {
        std::size_t split = start < utf8.size() ? start : utf8.size();
        m_wide.reserve(utf8.size());
        append_utf16(m_wide, utf8.substr(0, split));
        m_start = m_wide.size() + (start - split);  // past the end stays past it, for REX_Match to refuse
        append_utf16(m_wide, utf8.substr(split));
    }

    std::string_view given() const noexcept { return m_given; }
    std::u16string_view wide() const noexcept { return m_wide; }
    std::size_t start() const noexcept { return m_start; }
    /* The byte offset of code unit `unit` of wide() (at most its size). */
    std::size_t given_offset(std::size_t unit) const noexcept {
        Position at;
        advance(at, unit < m_wide.size() ? unit : m_wide.size());
        return at.byte;
    }

    void to_given(const REX_SPAN *spans, std::size_t count, std::vector<Span> &out) {
        out.clear();
        if (count == 0) return;
        if (spans[0].begin < m_match.unit) m_match = {};
        advance(m_match, spans[0].begin);
        for (std::size_t i = 0; i < count; ++i) {
            const REX_SPAN &span = spans[i];
            if (span.begin == unset) {
                out.push_back({unset, unset});
                continue;
            }
            Position at = span.begin < m_match.unit ? Position{} : m_match;
            advance(at, span.begin);
            std::size_t begin = at.byte;
            advance(at, span.end);
            out.push_back({begin, at.byte});
        }
    }
    static void append(std::string &out, std::u16string_view wide) { append_utf8(out, wide); }

private:
    /* A character boundary: code units and bytes before it. */
    struct Position {
        std::size_t unit = 0, byte = 0;
    };
    /* Moves `at` on to the first character boundary at or after unit. */
    void advance(Position &at, std::size_t unit) const noexcept {
        while (at.unit < unit) {
            Utf8Char c = encode_utf8_char(m_wide.data(), m_wide.size(), at.unit);
            at.unit += c.units;
            at.byte += c.length;
        }
    }

    std::string_view m_given;
    std::u16string m_wide;
    std::size_t m_start;
    Position m_match;  // the begin of the latest match
};

}  // namespace detail

/* ---- Matches ----------------------------------------------------------- */

class Pattern;
template <class Char>
class BasicMatchRange;

/*
 * The result of a find: empty when nothing matched, else the spans of the
 * whole match (0) and of each group (1 on), and views of their text. It
 * refers to the text given, which the caller keeps alive and unchanged.
 * Match is that of a UTF-16 text, Utf8Match that of a UTF-8 text, whose
 * offsets count bytes.
 */
template <class Char>
class BasicMatch {
public:
    using view = std::basic_string_view<Char>;

    BasicMatch() = default;

    explicit operator bool() const noexcept { return !m_spans.empty(); }
    /* The whole match's span; regexp::unset in an empty Match. */
    std::size_t begin() const noexcept { return m_spans.empty() ? unset : m_spans[0].begin; }
    std::size_t end() const noexcept { return m_spans.empty() ? unset : m_spans[0].end; }
    /* The whole match's text; empty in an empty Match. */
    view str() const noexcept { return m_spans.empty() ? view() : text(m_spans[0]); }
    /* 1 + the pattern's number of groups; 0 in an empty Match. */
    std::size_t size() const noexcept { return m_spans.size(); }
    /* The text of group n (0 the whole match); nullopt for a group that took
     * no part in the match, an empty view for one that matched empty.
     * std::out_of_range from size() on. */
    std::optional<view> operator[](std::size_t n) const {
        const Span &s = at(n);
        if (s.begin == unset) return std::nullopt;
        return text(s);
    }
    /* The span of group n, as operator[]. */
    std::optional<Span> span(std::size_t n) const {
        const Span &s = at(n);
        if (s.begin == unset) return std::nullopt;
        return s;
    }

    /* The template expanded against this match, by the rules of RE_Replace:
     * \1 to \9 insert groups 1 to 9 (nothing for a group that took no part
     * or that the pattern lacks), any other backslash pair stands as it is,
     * and a final backslash stays. Error with REE_NOMATCH for an empty Match. */
    std::basic_string<Char> expand(view templ) const {
        if (m_spans.empty()) throw Error(REE_NOMATCH, "regexp: expanding a template against no match");
        std::basic_string<Char> out;
        for (std::size_t i = 0; i < templ.size(); ++i) {
            const Char c = templ[i];
            const Char next = i + 1 < templ.size() ? templ[i + 1] : Char(0);
            if (c != Char('\\') || next == Char(0)) {
                out.push_back(c);
                continue;
            }
            ++i;
            if (next >= Char('1') && next <= Char('9')) {
                const std::size_t group = std::size_t(next - Char('0'));
                if (group < m_spans.size() && m_spans[group].begin != unset) out.append(text(m_spans[group]));
            } else {
                out.push_back(c);
                out.push_back(next);
            }
        }
        return out;
    }

private:
    friend class Pattern;

    view text(const Span &s) const noexcept { return view(m_text.data() + s.begin, s.end - s.begin); }
    const Span &at(std::size_t n) const {
        if (n >= m_spans.size())
            throw std::out_of_range("regexp: no group " + std::to_string(n) + " in this match (size " +
                                    std::to_string(m_spans.size()) + ")");
        return m_spans[n];
    }

    view m_text;
    std::vector<Span> m_spans;  // unset groups as {unset, unset}
};

using Match = BasicMatch<char16_t>;
using Utf8Match = BasicMatch<char>;

/* The range of find_all: MatchRange over a UTF-16 text, Utf8MatchRange over
 * a UTF-8 one (defined after Pattern). */
using MatchRange = BasicMatchRange<char16_t>;
using Utf8MatchRange = BasicMatchRange<char>;

/* ---- Patterns ---------------------------------------------------------- */

/*
 * A compiled pattern: owns its handle and keeps its session open (a Pattern
 * made from a pattern alone, without a Session, keeps the session of the
 * default settings open). Movable, not copyable; a moved-from Pattern holds
 * nothing and must not be used except to be assigned or destroyed. search,
 * find, find_all and replace_all may be called on one Pattern from several
 * threads at once: each search works in match data of its own. match,
 * replace and group share the Pattern's latest match (of match()), so one
 * thread at a time uses them. Not to be destroyed while another thread uses
 * it, nor inside a callback.
 *
 * Offsets are code units of the text given (bytes for the UTF-8 overloads).
 * find_all and replace_all search the whole text, past line feeds; search
 * and find, as match(), try no start position after the first line feed at
 * or after their start unless given past_line_feeds. The start anchor holds
 * at offset 0 of the text only, whatever the start.
 */
class Pattern {
public:
    /* Compiles a pattern (up to its first NUL) in the session of the default
     * settings, which this opens or joins (an Error from that session's
     * opening, or the pattern's Error as Session::compile gives it). */
    explicit Pattern(std::u16string_view pattern) : Pattern(compiled(detail::default_client(), pattern)) {}
    explicit Pattern(std::string_view utf8) : Pattern(compiled(detail::default_client(), utf8)) {}
    explicit Pattern(const char16_t *pattern) : Pattern(std::u16string_view(pattern)) {}
    explicit Pattern(const char *utf8) : Pattern(std::string_view(utf8)) {}

    Pattern(Pattern &&other) noexcept
        : m_client(std::move(other.m_client)), m_handle(std::exchange(other.m_handle, nullptr)),
          m_pool(std::move(other.m_pool)) {}
    Pattern &operator=(Pattern &&other) noexcept {
        if (this != &other) {
            release();
            m_client = std::move(other.m_client);
            m_handle = std::exchange(other.m_handle, nullptr);
            m_pool = std::move(other.m_pool);
        }
        return *this;
    }
    Pattern(const Pattern &) = delete;
    Pattern &operator=(const Pattern &) = delete;
    ~Pattern() { release(); }

    /* The number of groups (opening parentheses) of the pattern. */
    std::size_t group_count() const noexcept { return static_cast<std::size_t>(REX_GroupCount(m_handle)); }

    /*
     * Matches the text (up to its first NUL, if it holds one) from its
     * start. True for a match; the groups of the match are then what
     * replace() and group() refer to. Throws Error on a failure
     * (REE_NOMEMORY, ...).
     */
    bool match(std::u16string_view text) {
        return m_client->run([&] {
            const std::u16string_view line = text.substr(0, text.find(u'\0'));
            return succeeded(REX_Match(m_handle, detail::wide(line.data()), line.size(), 0, 0));
        });
    }
    bool match(std::string_view utf8) { return match(std::u16string_view(to_utf16(utf8))); }

    /*
     * Whether the pattern matches text[start..] (a match begins at start or
     * after it); NUL is an ordinary character. As fast as matching gets: the
     * spans are not read. Error with REE_BADPARAM for start past the end or
     * an unknown flag.
     */
    bool search(std::u16string_view text, std::size_t start = 0, unsigned flags = 0) const {
        return search_in(detail::Text<char16_t>(text, start), flags);
    }
    bool search(std::string_view utf8, std::size_t start = 0, unsigned flags = 0) const {
        return search_in(detail::Text<char>(utf8, start), flags);
    }

    /* The first match at or after start, with the spans of its groups; an
     * empty Match when there is none. Errors as search(). */
    Match find(std::u16string_view text, std::size_t start = 0, unsigned flags = 0) const {
        return find_in(detail::Text<char16_t>(text, start), flags);
    }
    Utf8Match find(std::string_view utf8, std::size_t start = 0, unsigned flags = 0) const {
        return find_in(detail::Text<char>(utf8, start), flags);
    }

    /*
     * Every match in the whole text (past line feeds; with first_line, those
     * that begin on the first line), left to right, for a range-for: each
     * search starts where the previous match ended, or one code unit after
     * an empty match, so matches never overlap and an empty match may follow
     * a non-empty one ('a*' over "baac": [0,0) [1,3) [3,3) [4,4)). The
     * searches run as the range is walked (one pass); the Pattern and the
     * text outlive it. Error with REE_BADPARAM for an unknown flag, or
     * first_line with past_line_feeds.
     */
    MatchRange find_all(std::u16string_view text, unsigned flags = 0) const;
    Utf8MatchRange find_all(std::string_view utf8, unsigned flags = 0) const;

    /* The literals of which every match holds one (REX_GetRequiredLiterals;
     * with ignore_case in flags, one up to case): none when there is no
     * useful list. */
    std::vector<std::u16string> required_literals(unsigned flags = 0) const {
        std::u16string list;
        m_client->run([&] {
            std::size_t needed = 0;
            m_client->check(REX_GetRequiredLiterals(m_handle, flags, nullptr, 0, &needed));
            list.assign(needed, u'\0');
            m_client->check(
                REX_GetRequiredLiterals(m_handle, flags, reinterpret_cast<RE_WCHAR *>(&list[0]), needed, &needed));
            return 0;
        });
        std::vector<std::u16string> literals;
        for (std::size_t at = 0; at < list.size() && list[at] != u'\0'; at = list.find(u'\0', at) + 1)
            literals.emplace_back(list.c_str() + at);
        return literals;
    }

    /* The text with every match of find_all replaced by the template
     * expanded against it (as replace() does). */
    std::u16string replace_all(std::u16string_view text, std::u16string_view templ, unsigned flags = 0) const {
        return replace_in(detail::Text<char16_t>(text, 0), templ, flags);
    }
    std::string replace_all(std::string_view utf8, std::string_view templ, unsigned flags = 0) const {
        return replace_in(detail::Text<char>(utf8, 0), to_utf16(templ), flags);
    }

    /*
     * Expands the template against the latest successful match of match():
     * \1 to \9 insert groups 1 to 9. Throws Error with REE_NOMATCH when the
     * latest one found nothing.
     */
    std::u16string replace(std::u16string_view templ) {
        std::u16string result;
        m_client->run([&] {
            expand(RE_Replace(m_handle, detail::terminated(templ)), [&](std::u16string_view e) { result.assign(e); });
            return 0;
        });
        return result;
    }
    std::string replace(std::string_view utf8) { return to_utf8(replace(std::u16string_view(to_utf16(utf8)))); }

    /*
     * The text of group n (1 to 9) in the latest successful match of
     * match(): nullopt when the group took no part in it (or the pattern has
     * fewer groups), an empty string when it matched empty. Error with
     * REE_NOMATCH when the latest match found nothing; std::out_of_range for
     * other numbers.
     */
    std::optional<std::u16string> group(int n) {
        if (n < 1 || n > 9) throw std::out_of_range("regexp: group numbers run from 1 to 9");
        std::vector<REX_SPAN> spans(1 + static_cast<std::size_t>(n));
        m_client->run([&] {
            m_client->check(REX_GetSpans(m_handle, spans.data(), 1 + n));
            return 0;
        });
        if (spans.back().begin == unset) return std::nullopt;
        const char16_t reference[] = {u'\\', static_cast<char16_t>(u'0' + n), 0};
        return replace(std::u16string_view(reference));
    }

private:
    friend class Session;
    template <class Char>
    friend class BasicMatchRange;

    Pattern(std::shared_ptr<detail::Client> client, RE_PATTERN *handle)
        : m_client(std::move(client)), m_handle(handle), m_pool(std::make_unique<detail::MatchDataPool>()) {}

    /* Compiles a pattern (a UTF-16 or UTF-8 view) in client's session; a
     * dump sink receives its automaton. Throws Error with the pattern
     * error's code, message and offset. */
    template <class View>
    static Pattern compiled(std::shared_ptr<detail::Client> client, View pattern) {
        std::u16string dump;
        detail::Client &session = *client;
        RE_PATTERN *handle = session.run([&] {
            RE_PATTERN *made = RE_NewPattern(detail::terminated(pattern));
            if (!made) throw refusal(pattern);
            if (session.sinkFailed()) RE_DeletePattern(std::exchange(made, nullptr));
            dump.swap(detail::this_call().dumpText);
            return made;
        });
        Pattern result(std::move(client), handle);
        if (session.settings().dump) session.settings().dump(to_utf8(dump));
        return result;
    }

    /* The Error of a refused pattern, inside the call: its offset in the
     * pattern's own units, and for REE_NOMEMORY without a failed malloc
     * (the compiler refuses a pattern past its limits with that code) a
     * note that says so. */
    template <class View>
    static Error refusal(View pattern) {
        const REE_RETCODE code = RE_GetLastError();
        std::size_t offset = REX_GetErrorOffset();
        if (offset != unset) offset = detail::Text<typename View::value_type>(pattern, 0).given_offset(offset);
        const bool limit = code == REE_NOMEMORY && !detail::Client::mallocFailed();
        return detail::Client::failure(code, offset, limit ? "the pattern is too large for the library's limits" : "");
    }

    /* REE_MATCH or REE_NOMATCH as a bool, inside a call; a failure thrown. */
    bool succeeded(REE_RETCODE code) const {
        if (code != REE_MATCH && code != REE_NOMATCH) throw m_client->failure(code);
        return code == REE_MATCH;
    }

    /* REX_MatchInto over text from start, inside a call; true for a match. */
    bool matched_into(REX_MATCHDATA *data, std::u16string_view text, std::size_t start, unsigned flags) const {
        return succeeded(REX_MatchInto(m_handle, detail::wide(text.data()), text.size(), start, flags, data));
    }

    template <class Char>
    bool search_in(const detail::Text<Char> &text, unsigned flags) const {
        return m_client->run([&] {
            detail::MatchDataPool::Lease data(*m_pool, m_handle);
            return matched_into(data.get(), text.wide(), text.start(), flags);
        });
    }

    template <class Char>
    BasicMatch<Char> find_in(detail::Text<Char> text, unsigned flags) const {
        BasicMatch<Char> match;
        m_client->run([&] {
            detail::MatchDataPool::Lease data(*m_pool, m_handle);
            return find_at(data.get(), text, text.start(), flags, match, nullptr);
        });
        return match;
    }

    /* One search from start (code units of text.wide()) into data, inside a
     * call: true for a match, which `match` then holds, with the whole
     * match's span in code units of text.wide() in *wide when asked; else
     * `match` is empty. */
    template <class Char>
    bool find_at(REX_MATCHDATA *data, detail::Text<Char> &text, std::size_t start, unsigned flags,
                 BasicMatch<Char> &match, REX_SPAN *wide) const {
        match.m_spans.clear();
        if (!matched_into(data, text.wide(), start, flags)) return false;
        // The spans on the stack for the usual number of groups.
        const std::size_t count = 1 + group_count();
        REX_SPAN few[16];
        std::vector<REX_SPAN> many(count > std::size(few) ? count : 0);
        REX_SPAN *spans = many.empty() ? few : many.data();
        m_client->check(REX_GetMatchSpans(data, spans, static_cast<int>(count)));
        if (wide) *wide = spans[0];
        match.m_text = text.given();
        text.to_given(spans, count, match.m_spans);
        return true;
    }

    /* How find_all and replace_all walk a text (code units of its UTF-16
     * form): the flags of each search, and the last offset at which a match
     * may begin, the first line feed's with first_line, else the end. */
    struct Walk {
        unsigned flags;
        std::size_t lastStart;
    };
    static Walk walk_of(std::u16string_view text, unsigned flags) {
        if ((flags & first_line) && (flags & past_line_feeds))
            throw Error(REE_BADPARAM, "regexp: first_line and past_line_feeds together");
        if (!(flags & first_line)) return {flags | past_line_feeds, text.size()};
        const std::size_t lineFeed = text.find(u'\n');
        return {flags & ~static_cast<unsigned>(first_line), lineFeed == text.npos ? text.size() : lineFeed};
    }

    /* The step of find_all and replace_all, inside a call: the match at or
     * after start into data, moving start behind it (one code unit on after
     * an empty match); false when there is none or start has passed the
     * walk's last start. */
    template <class Char>
    bool find_next(REX_MATCHDATA *data, detail::Text<Char> &text, const Walk &walk, std::size_t &start,
                   BasicMatch<Char> &match) const {
        REX_SPAN wide;
        if (start > walk.lastStart || !find_at(data, text, start, walk.flags, match, &wide)) {
            match.m_spans.clear();
            return false;
        }
        start = wide.end > wide.begin ? wide.end : wide.end + 1;
        return true;
    }

    template <class Char>
    std::basic_string<Char> replace_in(detail::Text<Char> text, std::u16string_view templ, unsigned flags) const {
        const Walk walk = walk_of(text.wide(), flags);
        const std::u16string terminated(templ);
        const std::basic_string_view<Char> given = text.given();
        std::basic_string<Char> out;
        BasicMatch<Char> match;
        std::size_t start = 0, copied = 0;
        m_client->run([&] {
            detail::MatchDataPool::Lease data(*m_pool, m_handle);
            while (find_next(data.get(), text, walk, start, match)) {
                out.append(given.substr(copied, match.begin() - copied));
                expand(REX_ReplaceMatch(data.get(), detail::wide(terminated.c_str())),
                       [&](std::u16string_view expansion) { detail::Text<Char>::append(out, expansion); });
                copied = match.end();
            }
            return 0;
        });
        out.append(given.substr(copied));
        return out;
    }

    /* Gives an expansion (RE_Replace's or REX_ReplaceMatch's, inside the
     * call) to `take` and frees it; throws the call's failure for none. */
    template <class Take>
    void expand(RE_WCHAR *expansion, Take &&take) const {
        if (!expansion) throw m_client->failure(RE_GetLastError());
        struct Release {
            RE_WCHAR *expansion;
            ~Release() { RE_FreeReplacement(expansion); }
        } release{expansion};
        take(detail::units(expansion));
    }

    /* Deletes the handle and the pool's match data; an exception that a sink
     * throws meanwhile is dropped. */
    void release() noexcept {
        if (m_handle && m_client) {
            try {
                m_client->run([&] {
                    m_pool->clear();
                    return RE_DeletePattern(m_handle);
                });
            } catch (...) {
            }
        }
        m_handle = nullptr;
        m_pool.reset();
        m_client.reset();
    }

    std::shared_ptr<detail::Client> m_client;
    RE_PATTERN *m_handle = nullptr;
    std::unique_ptr<detail::MatchDataPool> m_pool;
};

/*
 * The matches of find_all, found one by one as the range is walked: an
 * input range whose iterator gives the current match. begin() starts the
 * searches over; the range keeps the converted copy of a UTF-8 text. A
 * failing search throws Error from begin() or ++.
 */
template <class Char>
class BasicMatchRange {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = BasicMatch<Char>;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type *;
        using reference = const value_type &;

        iterator() = default;
        reference operator*() const noexcept { return m_range->m_match; }
        pointer operator->() const noexcept { return &m_range->m_match; }
        iterator &operator++() {
            if (!m_range->advance()) m_range = nullptr;
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const iterator &other) const noexcept { return m_range == other.m_range; }
        bool operator!=(const iterator &other) const noexcept { return m_range != other.m_range; }

    private:
        friend class BasicMatchRange;
        explicit iterator(BasicMatchRange *range) noexcept : m_range(range) {}
        BasicMatchRange *m_range = nullptr;  // null at the end
    };

    iterator begin() {
        m_start = 0;
        return iterator(advance() ? this : nullptr);
    }
    iterator end() noexcept { return iterator(); }

private:
    friend class Pattern;
    BasicMatchRange(const Pattern &pattern, detail::Text<Char> text, unsigned flags)
        : m_pattern(&pattern), m_text(std::move(text)), m_walk(Pattern::walk_of(m_text.wide(), flags)) {}

    bool advance() {
        return m_pattern->m_client->run([&] {
            detail::MatchDataPool::Lease data(*m_pattern->m_pool, m_pattern->m_handle);
            return m_pattern->find_next(data.get(), m_text, m_walk, m_start, m_match);
        });
    }

    const Pattern *m_pattern;
    detail::Text<Char> m_text;
    Pattern::Walk m_walk;
    std::size_t m_start = 0;  // of the next search, in code units
    BasicMatch<Char> m_match;
};

inline MatchRange Pattern::find_all(std::u16string_view text, unsigned flags) const {
    return MatchRange(*this, detail::Text<char16_t>(text, 0), flags);
}
inline Utf8MatchRange Pattern::find_all(std::string_view utf8, unsigned flags) const {
    return Utf8MatchRange(*this, detail::Text<char>(utf8, 0), flags);
}

/* ---- The session ------------------------------------------------------- */

/*
 * A holder of the library: RE_Init when it is the first of the process,
 * RE_Close once every session and every Pattern compiled through any of them
 * is gone. A session opened while another is open joins it when its malloc
 * and free are the same (both null means both std::malloc and std::free) and
 * it has no dump sink unless the open library writes dumps (its first
 * session had one); else the constructor throws Error with REE_BADPARAM
 * saying why. The log and dump sinks of a session receive the lines and
 * dumps of its own calls only, on the thread that makes the call: a sink
 * used by several threads must allow that (log_into and dump_into do not).
 * The options word, the special characters and the classes are the
 * process's, shared by all sessions. Neither copyable nor movable; its
 * member functions may be called from several threads.
 */
class Session {
public:
    explicit Session(Settings settings = {}) : m_client(std::make_shared<detail::Client>(std::move(settings))) {}
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    /* Stores the options word (RE_OPT_IGNORECASE, RE_OPT_EXACTMATCH) and
     * returns the previous one. Ignore Case counts at every match, Exact Match
     * for patterns compiled afterwards. The word outlives the session. */
    std::uint32_t set_options(std::uint32_t options) {
        return m_client->run_setup([&] { return RE_SetOptions(options); });
    }

    /* The fifteen special characters by role (default "^$\\.[-]*+?(){}|");
     * Error with REE_BADPARAM unless there are exactly 15. Outlives the session. */
    void set_special_chars(std::u16string_view chars) { set(RE_SetSpecialChars, chars); }
    /* Members of \w, \d, \l and \u for patterns compiled afterwards. */
    void set_word_chars(std::u16string_view chars) { set(RE_SetWordChars, chars); }
    void set_digit_chars(std::u16string_view chars) { set(RE_SetDigitChars, chars); }
    void set_lowercase_chars(std::u16string_view chars) { set(RE_SetLowercaseChars, chars); }
    void set_uppercase_chars(std::u16string_view chars) { set(RE_SetUppercaseChars, chars); }
#ifdef _WIN32
    /* The same from strings of the C interface, whose RE_WCHAR is wchar_t on
     * Windows: RE_TEXT("...") and the defaults RE_DEFAULT_WORDCHARS, ... */
    void set_special_chars(const RE_WCHAR *chars) { set(RE_SetSpecialChars, detail::units(chars)); }
    void set_word_chars(const RE_WCHAR *chars) { set(RE_SetWordChars, detail::units(chars)); }
    void set_digit_chars(const RE_WCHAR *chars) { set(RE_SetDigitChars, detail::units(chars)); }
    void set_lowercase_chars(const RE_WCHAR *chars) { set(RE_SetLowercaseChars, detail::units(chars)); }
    void set_uppercase_chars(const RE_WCHAR *chars) { set(RE_SetUppercaseChars, detail::units(chars)); }
#endif

    /* Compiles a pattern (up to its first NUL); a dump sink receives its
     * automaton. Throws Error with the pattern error's code, message and
     * offset. */
    Pattern compile(std::u16string_view pattern) { return Pattern::compiled(m_client, pattern); }
    Pattern compile(std::string_view utf8) { return Pattern::compiled(m_client, utf8); }

private:
    using Setter = REE_RETCODE(RE_CALL *)(const RE_WCHAR *);
    void set(Setter setter, std::u16string_view chars) {
        m_client->run_setup([&] {
            m_client->check(setter(detail::terminated(chars)));
            return 0;
        });
    }

    std::shared_ptr<detail::Client> m_client;
};

}  // namespace regexp

#endif /* REGEXP_HPP */
