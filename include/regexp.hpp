/*
 * regexp.hpp - header-only C++ layer over the C interface of regexp.h.
 *
 *   regexp::Session session;                    // RE_Init ... RE_Close
 *   regexp::Pattern p = session.compile(u"(a+)b");
 *   if (p.match(u"xaaab")) std::u16string s = p.replace(u"<\\1>");  // "<aaa>"
 *
 * Session installs ready callbacks (malloc/free of the C library, Unicode
 * case folding of the Basic Multilingual Plane, optional log and dump sinks)
 * and closes the library when the last object that needs it is gone: every
 * Pattern keeps its session alive, so handles are always deleted before
 * RE_Close, and replacement strings are copied and freed at once. One
 * session exists at a time, and it takes one call at a time: a call made
 * while another runs (from a callback or another thread) throws
 * std::logic_error. Failures throw regexp::Error with the result code and
 * the message the library logged; an exception thrown by a sink leaves the
 * call it happened in. Uses only the fourteen exports. Tested by tests/cpp.
 */
#ifndef REGEXP_HPP
#define REGEXP_HPP

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "regexp.h"
#include "regexp_casefold.hpp"

namespace regexp {

static_assert(sizeof(RE_WCHAR) == sizeof(char16_t), "RE_WCHAR is one 16-bit code unit");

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
 * A failed library call: its result code and the message the library logged
 * for it, byte for byte (empty when it logged none, as for REE_NOMATCH from
 * replace). what() is that message without its final line feed, or the
 * code's name when there is no message.
 */
class Error : public std::runtime_error {
public:
    Error(REE_RETCODE code, std::string message)
        : std::runtime_error(describe(code, message)), m_code(code), m_message(std::move(message)) {}

    REE_RETCODE code() const noexcept { return m_code; }
    const std::string &message() const noexcept { return m_message; }

private:
    static std::string describe(REE_RETCODE code, const std::string &message) {
        if (message.empty()) return code_name(code);
        if (message.back() == '\n') return message.substr(0, message.size() - 1);
        return message;
    }

    REE_RETCODE m_code;
    std::string m_message;
};

/* ---- UTF-8 and UTF-16 -------------------------------------------------- */
/*
 * Lossless both ways for byte strings: a byte that does not belong to a valid
 * UTF-8 sequence (overlong forms, encoded surrogates and code points above
 * U+10FFFF are invalid) becomes the lone surrogate U+DC80 to U+DCFF, and such
 * a lone surrogate becomes its byte again. Other lone surrogates, which no
 * decoding produces, are written in the three-byte form of their code point.
 */

inline void append_utf16(std::u16string &out, std::string_view utf8) {
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    auto continuation = [&](std::ptrdiff_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return end - p > i && p[i] >= lo && p[i] <= hi;
    };
    auto low6 = [&](int i) -> unsigned { return p[i] & 0x3Fu; };
    while (p < end) {
        unsigned b = *p;
        if (b < 0x80) {
            out.push_back(static_cast<char16_t>(b));
            ++p;
        } else if (b >= 0xC2 && b <= 0xDF && continuation(1)) {
            out.push_back(static_cast<char16_t>((b & 0x1Fu) << 6 | low6(1)));
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF &&
                   continuation(1, b == 0xE0 ? 0xA0 : 0x80, b == 0xED ? 0x9F : 0xBF) &&
                   continuation(2)) {
            out.push_back(static_cast<char16_t>((b & 0x0Fu) << 12 | low6(1) << 6 | low6(2)));
            p += 3;
        } else if (b >= 0xF0 && b <= 0xF4 &&
                   continuation(1, b == 0xF0 ? 0x90 : 0x80, b == 0xF4 ? 0x8F : 0xBF) &&
                   continuation(2) && continuation(3)) {
            char32_t cp = (b & 0x07u) << 18 | low6(1) << 12 | low6(2) << 6 | low6(3);
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            p += 4;
        } else {
            out.push_back(static_cast<char16_t>(0xDC00 | b));  // an invalid byte, 0x80 to 0xFF
            ++p;
        }
    }
}

inline void append_utf8(std::string &out, std::u16string_view utf16) {
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() &&
                   utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out.push_back(static_cast<char>(c & 0xFF));  // an invalid byte, restored
        } else {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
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

/* ---- Session settings -------------------------------------------------- */

/* Receives every log line: level (RE_LOG_...), code, message (8-bit). */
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

/* What a Session installs. */
struct Settings {
    LogSink log;    // null: the lines are only kept for the exceptions
    DumpSink dump;  // null: the library writes no dump
    void *(RE_CALL *malloc)(std::size_t size) = nullptr;  // null: std::malloc
    void (RE_CALL *free)(void *block) = nullptr;          // null: std::free
};

namespace detail {

inline const RE_WCHAR *wide(const char16_t *s) noexcept { return reinterpret_cast<const RE_WCHAR *>(s); }

/*
 * The state of the open session, shared by the Session and its Patterns and
 * reached by the callbacks through `current` (the library's callbacks carry
 * no user data). Its destructor closes the library.
 */
class State {
public:
    explicit State(Settings settings) : m_settings(std::move(settings)) {}
    ~State() {
        if (current().load() != this) return;  // never opened: another session was
        RE_Close();
        current().store(nullptr);
    }
    State(const State &) = delete;
    State &operator=(const State &) = delete;

    /* The open session, if any. */
    static std::atomic<State *> &current() noexcept {
        static std::atomic<State *> state{nullptr};
        return state;
    }

    /*
     * Runs one library call: refuses it while another one runs (from another
     * thread, or from inside a callback), clears what the callbacks record,
     * runs `work` (which cleans up its own results when a sink failed), then
     * rethrows what a user sink threw during the call.
     */
    template <class Work>
    auto run(Work &&work) -> decltype(work()) {
        if (m_inCall.exchange(true))
            throw std::logic_error("regexp: one library call at a time (called from a callback or another thread)");
        struct InCall {
            std::atomic<bool> &flag;
            ~InCall() { flag.store(false); }
        } inCall{m_inCall};
        m_reportCode = REE_OK;
        m_reportMessage.clear();
        m_dumpText.clear();
        m_sinkError = nullptr;
        auto result = work();
        if (m_sinkError) std::rethrow_exception(std::exchange(m_sinkError, nullptr));
        return result;
    }

    /* True when a sink threw during the running call. */
    bool sinkFailed() const noexcept { return m_sinkError != nullptr; }

    /* The failure of the running call as an Error, with its logged message. */
    Error failure(REE_RETCODE code) const {
        return Error(code, m_reportCode == code ? m_reportMessage : std::string());
    }
    /* Throws the failure unless code is REE_OK. */
    void check(REE_RETCODE code) const {
        if (code != REE_OK) throw failure(code);
    }

    /* A NUL-terminated copy of text in a buffer reused by every call. */
    const RE_WCHAR *terminated(std::u16string_view text) {
        m_scratch.assign(text.data(), text.size());
        return wide(m_scratch.c_str());
    }

    const Settings &settings() const noexcept { return m_settings; }
    std::u16string &dumpText() noexcept { return m_dumpText; }

    RE_CALLBACKS callbacks() const noexcept {
        RE_CALLBACKS table{};
        table.log = &onLog;
        table.malloc = m_settings.malloc ? m_settings.malloc : &onMalloc;
        table.free = m_settings.free ? m_settings.free : &onFree;
        table.reserved1 = table.reserved2 = table.reserved3 = &onReserved;
        table.foldcase = &onFoldcase;
        table.dump = m_settings.dump ? &onDump : nullptr;
        return table;
    }

private:
    /* Stores the first exception that a sink or a recording step throws. */
    template <class Step>
    void guard(Step &&step) noexcept {
        try {
            step();
        } catch (...) {
            if (!m_sinkError) m_sinkError = std::current_exception();
        }
    }

    static void RE_CALL onLog(int level, REE_RETCODE code, const char *message) noexcept {
        State *state = current();
        if (!state) return;
        state->guard([&] {
            if (level >= RE_LOG_ERROR) {
                state->m_reportCode = code;
                state->m_reportMessage = message;
            }
            if (state->m_settings.log) state->m_settings.log(level, code, message);
        });
    }
    static void *RE_CALL onMalloc(std::size_t size) noexcept { return std::malloc(size); }
    static void RE_CALL onFree(void *block) noexcept { std::free(block); }
    static void RE_CALL onReserved() noexcept {}
    static std::uint32_t RE_CALL onFoldcase(std::uint32_t ch) noexcept {
        return fold_case(static_cast<std::uint16_t>(ch));
    }

    /* Appends one dump piece: a printf-style format with %d, %s, %X, %C (a
     * 16-bit character) and %%, with the '0' flag and a width. The text is
     * kept in UTF-16 so that characters split over several calls (surrogate
     * pairs) join up; 8-bit bytes above 0x7F keep their value as escapes. */
    static void RE_CALL onDump(const char *format, ...) noexcept {
        State *state = current();
        if (!state) return;
        va_list args;
        va_start(args, format);
        state->guard([&] { formatDump(state->m_dumpText, format, args); });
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
    std::atomic<bool> m_inCall{false};
    REE_RETCODE m_reportCode = REE_OK;  // code and message of the latest report (level >= 2)
    std::string m_reportMessage;
    std::u16string m_dumpText;          // the dump of the running compile
    std::u16string m_scratch;
    std::exception_ptr m_sinkError;
};

}  // namespace detail

/* ---- Patterns ---------------------------------------------------------- */

/*
 * A compiled pattern: owns its handle and keeps its session open. Movable,
 * not copyable; a moved-from Pattern holds nothing and must not be used
 * except to be assigned or destroyed. Not to be destroyed inside a callback.
 */
class Pattern {
public:
    Pattern(Pattern &&other) noexcept
        : m_state(std::move(other.m_state)), m_handle(std::exchange(other.m_handle, nullptr)) {}
    Pattern &operator=(Pattern &&other) noexcept {
        if (this != &other) {
            release();
            m_state = std::move(other.m_state);
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    Pattern(const Pattern &) = delete;
    Pattern &operator=(const Pattern &) = delete;
    ~Pattern() { release(); }

    /*
     * Matches the text (up to its first NUL, if it holds one). True for a
     * match; the groups of the match are then what replace() refers to.
     * Throws Error on a failure (REE_NOMEMORY, ...).
     */
    bool match(std::u16string_view text) {
        return m_state->run([&] {
            REE_RETCODE code = RE_Match(m_handle, m_state->terminated(text));
            if (code != REE_MATCH && code != REE_NOMATCH) throw m_state->failure(code);
            return code == REE_MATCH;
        });
    }
    bool match(std::string_view utf8) { return match(to_utf16(utf8)); }

    /*
     * Expands the template against the latest successful match: \1 to \9
     * insert groups 1 to 9. Throws Error with REE_NOMATCH when the latest
     * match() found nothing.
     */
    std::u16string replace(std::u16string_view templ) {
        return m_state->run([&] {
            RE_WCHAR *expanded = RE_Replace(m_handle, m_state->terminated(templ));
            if (!expanded) throw m_state->failure(RE_GetLastError());
            std::u16string result(reinterpret_cast<const char16_t *>(expanded));
            RE_FreeReplacement(expanded);
            return result;
        });
    }
    std::string replace(std::string_view utf8) { return to_utf8(replace(std::u16string_view(to_utf16(utf8)))); }

    /* The text of group n (1 to 9) in the latest successful match. */
    std::u16string group(int n) {
        if (n < 1 || n > 9) throw std::out_of_range("regexp: group numbers run from 1 to 9");
        const char16_t reference[] = {u'\\', static_cast<char16_t>(u'0' + n), 0};
        return replace(std::u16string_view(reference));
    }

private:
    friend class Session;
    Pattern(std::shared_ptr<detail::State> state, RE_PATTERN *handle) noexcept
        : m_state(std::move(state)), m_handle(handle) {}

    /* Deletes the handle; an exception that a sink throws meanwhile is dropped. */
    void release() noexcept {
        if (m_handle && m_state) {
            try {
                m_state->run([&] { return RE_DeletePattern(m_handle); });
            } catch (...) {
            }
        }
        m_handle = nullptr;
        m_state.reset();
    }

    std::shared_ptr<detail::State> m_state;
    RE_PATTERN *m_handle = nullptr;
};

/* ---- The session ------------------------------------------------------- */

/*
 * The library session: RE_Init in the constructor, RE_Close once this object
 * and every Pattern compiled through it are gone. Throws std::logic_error
 * when another session is still open. Neither copyable nor movable.
 */
class Session {
public:
    explicit Session(Settings settings = {}) {
        auto state = std::make_shared<detail::State>(std::move(settings));
        detail::State *none = nullptr;
        if (!detail::State::current().compare_exchange_strong(none, state.get()))
            throw std::logic_error("regexp: a library session is already open");
        RE_CALLBACKS table = state->callbacks();
        state->check(state->run([&] { return RE_Init(&table); }));
        m_state = std::move(state);
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    /* Stores the options word (RE_OPT_IGNORECASE, RE_OPT_EXACTMATCH) and
     * returns the previous one. Ignore Case counts at every match, Exact Match
     * for patterns compiled afterwards. The word outlives the session. */
    std::uint32_t set_options(std::uint32_t options) {
        return m_state->run([&] { return RE_SetOptions(options); });
    }

    /* The fifteen special characters by role (default "^$\\.[-]*+?(){}|");
     * Error with REE_BADPARAM unless there are exactly 15. Outlives the session. */
    void set_special_chars(std::u16string_view chars) { set(RE_SetSpecialChars, chars); }
    /* Members of \w, \d, \l and \u for patterns compiled afterwards. */
    void set_word_chars(std::u16string_view chars) { set(RE_SetWordChars, chars); }
    void set_digit_chars(std::u16string_view chars) { set(RE_SetDigitChars, chars); }
    void set_lowercase_chars(std::u16string_view chars) { set(RE_SetLowercaseChars, chars); }
    void set_uppercase_chars(std::u16string_view chars) { set(RE_SetUppercaseChars, chars); }

    /* Compiles a pattern (up to its first NUL); a dump sink receives its
     * automaton. Throws Error with the pattern error's code and message. */
    Pattern compile(std::u16string_view pattern) {
        detail::State &state = *m_state;
        std::u16string dump;
        Pattern compiled = state.run([&] {
            RE_PATTERN *handle = RE_NewPattern(state.terminated(pattern));
            if (!handle) throw state.failure(RE_GetLastError());
            if (state.sinkFailed()) RE_DeletePattern(std::exchange(handle, nullptr));
            dump.swap(state.dumpText());
            return Pattern(m_state, handle);
        });
        if (state.settings().dump) state.settings().dump(to_utf8(dump));
        return compiled;
    }
    Pattern compile(std::string_view utf8) { return compile(std::u16string_view(to_utf16(utf8))); }

private:
    using Setter = REE_RETCODE(RE_CALL *)(const RE_WCHAR *);
    void set(Setter setter, std::u16string_view chars) {
        m_state->run([&] {
            m_state->check(setter(m_state->terminated(chars)));
            return 0;
        });
    }

    std::shared_ptr<detail::State> m_state;
};

}  // namespace regexp

#endif /* REGEXP_HPP */
