/*
 * regexp.h - public interface of the regexp library.
 *
 * A small regular-expression library for hosts that work on UTF-16 text.
 * The host installs its callbacks with RE_Init, compiles patterns into
 * handles, matches texts and expands replacement templates. Every export is
 * a plain cdecl function; every failure is a REE_RETCODE, also kept as the
 * last error for RE_GetLastError (per thread), whose meaning REX_ErrorMessage
 * gives. The REX_ calls at the end extend the fourteen RE_ exports. This
 * header compiles as C and as C++.
 */
#ifndef REGEXP_H
#define REGEXP_H

#include <stddef.h>
#include <stdint.h>

/*
 * The version of the library and of this header, held here alone: the build
 * reads these three numbers for its package files. REGEXP_VERSION_STRING is
 * the three joined by dots, as a string literal.
 */
#define REGEXP_VERSION_MAJOR 1
#define REGEXP_VERSION_MINOR 1
#define REGEXP_VERSION_PATCH 0
#define REGEXP_VERSION_TEXT_(n) #n
#define REGEXP_VERSION_JOIN_(major, minor, patch) \
    REGEXP_VERSION_TEXT_(major) "." REGEXP_VERSION_TEXT_(minor) "." REGEXP_VERSION_TEXT_(patch)
#define REGEXP_VERSION_STRING \
    REGEXP_VERSION_JOIN_(REGEXP_VERSION_MAJOR, REGEXP_VERSION_MINOR, REGEXP_VERSION_PATCH)

/* Calling convention of the exports and of every callback. */
#if defined(_WIN32)
#define RE_CALL __cdecl
#else
#define RE_CALL
#endif

/* Export marker: dllexport while building the DLL, dllimport for its hosts. */
#if defined(_WIN32)
#if defined(REGEXP_BUILDING)
#define RE_API __declspec(dllexport)
#elif defined(REGEXP_STATIC)
#define RE_API
#else
#define RE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define RE_API __attribute__((visibility("default")))
#else
#define RE_API
#endif

/*
 * RE_WCHAR: one 16-bit code unit. Patterns, texts, templates and class
 * strings are NUL-terminated arrays of it. RE_TEXT("...") writes a literal.
 */
#if defined(_WIN32)
typedef wchar_t RE_WCHAR;
#define RE_TEXT(s) L##s
#elif defined(__cplusplus)
typedef char16_t RE_WCHAR;
#define RE_TEXT(s) u##s
#else
typedef uint_least16_t RE_WCHAR;
#define RE_TEXT(s) u##s
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes; also the last error and the code argument of the log. */
typedef enum tagREE_RETCODE {
    REE_OK = 0,               /* success */
    REE_MATCH = 1,            /* RE_Match found a match */
    REE_NOMATCH = 2,          /* no match; RE_Replace without a successful match */
    REE_NOMEMORY = 4,         /* malloc failed, or a size limit was passed */
    REE_NULLARG = 5,          /* a required pointer argument is null */
    REE_BADPARAM = 6,         /* missing required callback; bad special-character list */
    REE_INTERNAL = 7,         /* internal check failed, or a foreign exception */
    REE_EMPTYPATTERN = 8,     /* the pattern is the empty string */
    REE_NULLCALLBACK = 10,    /* called before RE_Init or after RE_Close */
    REE_SETEXCLUSIVE = 11,    /* exclusive class inside a bracket set */
    REE_BADRANGE = 12,        /* range crosses a 256-character page, or start > end */
    REE_RANGEWITHSET = 13,    /* a class as the start or end of a range */
    REE_PAREN = 15,           /* missing or superfluous parenthesis */
    REE_NOSETEND = 16,        /* the pattern ends inside a bracket set */
    REE_NOBRACE = 17,         /* bounded repetition without its closing brace */
    REE_BADDIGIT = 18,        /* a bound does not begin with a digit */
    REE_BADLIMIT = 19,        /* upper bound 0, below the lower bound, or above 65535 */
    REE_TRAILINGESCAPE = 20,  /* the pattern ends with the escape character */
    REE_BADHEX = 21,          /* hexadecimal escape without four hex digits */
    REE_EMPTYATOM = 23,       /* a quantifier follows an atom that can match empty */
    REE_UNEXPECTED = 24,      /* a quantifier character where an atom must begin */
    REE_ILLEGAL = 25          /* the pattern begins with a closing parenthesis */
} REE_RETCODE;

/* Options word bits (RE_SetOptions). */
#define RE_OPT_IGNORECASE 0x1u /* compare through foldcase; read at every match */
#define RE_OPT_EXACTMATCH 0x2u /* match the whole text; taken at pattern creation */

/* Log levels: the first argument of the log callback. */
#define RE_LOG_TRACE 0    /* "Function RE_... entered", code 0 */
#define RE_LOG_ERROR 2    /* pattern and argument errors */
#define RE_LOG_INTERNAL 3 /* internal failures, memory exhaustion */

/* Built-in class strings. */
#define RE_DEFAULT_WORDCHARS \
    RE_TEXT("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
#define RE_DEFAULT_DIGITCHARS RE_TEXT("0123456789")
#define RE_DEFAULT_LOWERCHARS RE_TEXT("abcdefghijklmnopqrstuvwxyz")
#define RE_DEFAULT_UPPERCHARS RE_TEXT("ABCDEFGHIJKLMNOPQRSTUVWXYZ")

/*
 * The host's callback table, copied by RE_Init. malloc, free, the three
 * reserved entries and foldcase are required; log and dump may be null.
 *   log      - level, code and an 8-bit message valid during the call only.
 *   malloc   - a block of at least the given size, or null.
 *   free     - takes back exactly the pointers malloc returned.
 *   reserved - never called, must not be null.
 *   foldcase - the value to compare a character by when case is ignored;
 *              only the low 16 bits of argument and result count.
 *   dump     - printf-style writer of the automaton dump; it must accept
 *              %d, %02d, %s, %04X and %C (a 16-bit character passed as a
 *              32-bit integer).
 */
typedef struct RE_CALLBACKS {
    void (RE_CALL *log)(int level, REE_RETCODE code, const char *message);
    void *(RE_CALL *malloc)(size_t size);
    void (RE_CALL *free)(void *block);
    void (RE_CALL *reserved1)(void);
    void (RE_CALL *reserved2)(void);
    void (RE_CALL *reserved3)(void);
    uint32_t (RE_CALL *foldcase)(uint32_t ch);
    void (RE_CALL *dump)(const char *format, ...);
} RE_CALLBACKS;

/* Opaque compiled pattern. */
typedef struct RE_PATTERN RE_PATTERN;

/*
 * RE_Init: installs a copy of the callback table, then closes any earlier
 * session (restoring the default classes) and opens a new one.
 * Result: REE_OK; REE_NULLARG for a null table, REE_BADPARAM for a missing
 * required callback (both without a log line, last error untouched).
 */
RE_API REE_RETCODE RE_CALL RE_Init(const RE_CALLBACKS *callbacks);

/*
 * RE_Close: restores the default classes and clears the callbacks. Release
 * every handle and replacement string first. REE_NULLCALLBACK when the
 * library is not initialised.
 */
RE_API REE_RETCODE RE_CALL RE_Close(void);

/* RE_GetLastError: the code of the latest framed call. No frame. */
RE_API REE_RETCODE RE_CALL RE_GetLastError(void);

/*
 * RE_SetOptions: stores the options word and returns the previous one.
 * No frame; works before RE_Init. Ignore Case takes effect at the next match
 * of every pattern, Exact Match at the next RE_NewPattern.
 */
RE_API uint32_t RE_CALL RE_SetOptions(uint32_t options);

/*
 * RE_SetSpecialChars: replaces the fifteen special characters, by role:
 * ^ $ \ . [ - ] * + ? ( ) { } |  (the defaults, in order). The list must have
 * exactly 15 characters (REE_BADPARAM otherwise). Affects later patterns
 * only; stays in force across RE_Close. Null: REE_NULLARG, last error kept.
 */
RE_API REE_RETCODE RE_CALL RE_SetSpecialChars(const RE_WCHAR *chars);

/*
 * RE_SetWordChars, RE_SetDigitChars, RE_SetLowercaseChars,
 * RE_SetUppercaseChars: replace the member list of a class (\w, \d, \l, \u
 * and their negations). The library keeps its own copy; later patterns only.
 * Null: REE_NULLARG, last error kept. REE_NOMEMORY keeps the old class.
 */
RE_API REE_RETCODE RE_CALL RE_SetWordChars(const RE_WCHAR *chars);
RE_API REE_RETCODE RE_CALL RE_SetDigitChars(const RE_WCHAR *chars);
RE_API REE_RETCODE RE_CALL RE_SetLowercaseChars(const RE_WCHAR *chars);
RE_API REE_RETCODE RE_CALL RE_SetUppercaseChars(const RE_WCHAR *chars);

/*
 * RE_NewPattern: compiles a pattern. Result: a new handle owned by the host
 * until RE_DeletePattern, or null with the reason in RE_GetLastError (a
 * pattern error is also logged at RE_LOG_ERROR). Writes the automaton dump
 * when a dump callback is installed.
 */
RE_API RE_PATTERN *RE_CALL RE_NewPattern(const RE_WCHAR *pattern);

/* RE_DeletePattern: destroys a handle; null does nothing. */
RE_API REE_RETCODE RE_CALL RE_DeletePattern(RE_PATTERN *pattern);

/*
 * RE_Match: runs a handle over a text. Result: REE_MATCH or REE_NOMATCH
 * (last error REE_OK), or a failure code. The handle keeps a copy of the
 * text and the group positions for RE_Replace. Null handle or text:
 * REE_NULLARG, the handle unchanged.
 */
RE_API REE_RETCODE RE_CALL RE_Match(RE_PATTERN *pattern, const RE_WCHAR *text);

/*
 * RE_Replace: expands a template against the latest successful match of the
 * handle: \1 to \9 stand for groups 1 to 9 in the order of their opening
 * parentheses. Result: a new string owned by the host, released with
 * RE_FreeReplacement; or null with REE_NOMATCH (no successful latest match),
 * REE_NULLARG or REE_NOMEMORY in the last error.
 */
RE_API RE_WCHAR *RE_CALL RE_Replace(RE_PATTERN *pattern, const RE_WCHAR *templ);

/* RE_FreeReplacement: releases a string from RE_Replace; null does nothing. */
RE_API REE_RETCODE RE_CALL RE_FreeReplacement(RE_WCHAR *replacement);

/*
 * Extension interface. These calls go beyond the fourteen RE_ exports, which
 * keep their behaviour; they report positions, take texts with a length and
 * a start offset, give the literals that every match holds, tell where a
 * failed compile stopped and what a result code means.
 *
 * Threads: the pattern calls (RE_NewPattern, RE_DeletePattern, RE_Match,
 * RE_Replace, RE_FreeReplacement and the REX_ calls) may run on several
 * threads at once, provided no set-up call (RE_Init, RE_Close, RE_SetOptions,
 * RE_SetSpecialChars and the four class setters) runs while any other call
 * does. A handle keeps the results of RE_Match and REX_Match, so those two
 * (and the calls that read their results) use a handle on one thread at a
 * time; REX_MatchInto writes its results into match data of the caller's and
 * only reads the handle, so any number of threads may match one handle at
 * once, each with match data of its own. The last error and the error
 * offset are kept per thread. The callbacks may be called from every thread
 * that calls the library.
 */

/* Flags of REX_Match. */
#define REX_IGNORECASE 0x1u    /* Ignore Case for this call, or'ed with the options word's */
#define REX_PASTLINEFEEDS 0x2u /* try every start, past line feeds too (a whole buffer) */

/* An offset that is not there: an unset group, no error position. */
#ifdef __cplusplus
#define REX_UNSET (static_cast<size_t>(-1))
#else
#define REX_UNSET ((size_t)-1)
#endif

/* Where a group matched: [begin, end) in code units of the text; both
 * REX_UNSET for a group that took no part in the match. */
typedef struct REX_SPAN {
    size_t begin;
    size_t end;
} REX_SPAN;

/*
 * REX_Match: runs a handle over text[0, length) from offset start on: a
 * match may begin at start or after it. NUL is an ordinary character
 * (\x0000 matches it); text may be null when length is 0. The start anchor
 * holds at position 0 of the text only, the end anchor at its end only.
 * Without REX_PASTLINEFEEDS the search stops at the first line feed at or
 * after start, as RE_Match's does. Results as RE_Match's (REE_MATCH,
 * REE_NOMATCH or a failure code), so RE_Replace and REX_GetSpans work after
 * it; the handle keeps the spans and a copy of the whole match (inside which
 * every group lies), not of the text, in buffers that it reuses: once the
 * handle has run, a match asks the host for no block unless it is longer
 * than any before. REE_NULLARG for a null handle (or a null text
 * with a length), REE_BADPARAM for start > length or an unknown flag: both
 * before the handle's results are touched.
 */
RE_API REE_RETCODE RE_CALL REX_Match(RE_PATTERN *pattern, const RE_WCHAR *text, size_t length, size_t start,
                                     uint32_t flags);

/* REX_GroupCount: the number of groups of a pattern (0 for none); -1 for a
 * null handle. No frame. */
RE_API int RE_CALL REX_GroupCount(const RE_PATTERN *pattern);

/*
 * REX_GetSpans: writes the spans of the latest successful match of the
 * handle (RE_Match or REX_Match): spans[0] the whole match, spans[n] group
 * n, for the first count entries; entries past the pattern's groups are
 * unset. Offsets count code units from the start of the text given. Result:
 * REE_OK; REE_NOMATCH when the latest match found nothing; REE_NULLARG;
 * REE_BADPARAM for a negative count.
 */
RE_API REE_RETCODE RE_CALL REX_GetSpans(RE_PATTERN *pattern, REX_SPAN *spans, int count);

/*
 * Match data: the results of a match and the working state of its search,
 * owned by the caller, for REX_MatchInto. One serves any pattern; its
 * buffers grow to the largest use and are reused, so that once it has
 * served a pattern, a match of that pattern into it asks the host for no
 * block unless it is longer than any before.
 */
typedef struct REX_MATCHDATA REX_MATCHDATA;

/* REX_NewMatchData: new match data, ready for matches of pattern (which may
 * be null: any pattern). Null with REE_NOMEMORY as the last error when the
 * host's malloc fails. Released with REX_DeleteMatchData, before RE_Close. */
RE_API REX_MATCHDATA *RE_CALL REX_NewMatchData(const RE_PATTERN *pattern);

/* REX_DeleteMatchData: releases match data; null does nothing. REE_OK. */
RE_API REE_RETCODE RE_CALL REX_DeleteMatchData(REX_MATCHDATA *data);

/*
 * REX_MatchInto: REX_Match's search, with its results written into data
 * instead of the handle, which it only reads: any number of threads may run
 * one handle at once, each into its own data (one thread at a time per
 * data). REE_MATCH, REE_NOMATCH or a failure code; REE_NULLARG for a null
 * handle, data, or text with a length; REE_BADPARAM as REX_Match's.
 */
RE_API REE_RETCODE RE_CALL REX_MatchInto(const RE_PATTERN *pattern, const RE_WCHAR *text, size_t length,
                                         size_t start, uint32_t flags, REX_MATCHDATA *data);

/* REX_GetMatchSpans: REX_GetSpans for the latest match into data. */
RE_API REE_RETCODE RE_CALL REX_GetMatchSpans(const REX_MATCHDATA *data, REX_SPAN *spans, int count);

/* REX_ReplaceMatch: RE_Replace for the latest match into data: a new string
 * released with RE_FreeReplacement, or null with the last error REE_NOMATCH
 * when that match found nothing (REE_NULLARG, REE_NOMEMORY). */
RE_API RE_WCHAR *RE_CALL REX_ReplaceMatch(const REX_MATCHDATA *data, const RE_WCHAR *templ);

/*
 * REX_GetRequiredLiterals: literals that every match of the pattern holds
 * (one of them at least, as a substring), for a host that screens its texts
 * before it matches: a text, or a line, in which none occurs cannot match.
 * With Ignore Case (REX_IGNORECASE in flags, or the options word's) a match
 * holds a substring that is one of them up to foldcase: each of its
 * characters folds as the literal's does. REX_PASTLINEFEEDS changes
 * nothing. Writes the list into buffer: each literal NUL-terminated (none
 * empty, none holds NUL, none holds another, at most 32 code units each,
 * at most 128 of them), then an empty string; the list is empty when there
 * is no useful one (a match may be empty, or lack every literal, or the
 * literals would be too many or too common to help). *needed receives the
 * code units the list takes, its final NUL included; the list is written
 * only when it fits in capacity, else buffer holds the empty list (when
 * capacity is not 0). Result: REE_OK, REE_NOMEMORY; REE_NULLARG for a null
 * handle or needed, or a null buffer with a capacity; REE_BADPARAM for an
 * unknown flag (both before the frame).
 */
RE_API REE_RETCODE RE_CALL REX_GetRequiredLiterals(const RE_PATTERN *pattern, uint32_t flags, RE_WCHAR *buffer,
                                                   size_t capacity, size_t *needed);

/*
 * REX_GetErrorOffset: for the latest RE_NewPattern of the calling thread,
 * the offset in code units at which reading the pattern stopped when it
 * failed with a pattern error; REX_UNSET after a success or any other
 * failure. No frame.
 */
RE_API size_t RE_CALL REX_GetErrorOffset(void);

/*
 * REX_ErrorMessage: what a result code means, in one line of English (8-bit,
 * static, never null): "a missing or superfluous parenthesis" for REE_PAREN,
 * "unknown result code" for a value that is none. With RE_GetLastError and
 * REX_GetErrorOffset a host reports a failure without capturing the log; the
 * log's message names more (the unexpected character, say). No frame; works
 * at any time, on any thread.
 */
RE_API const char *RE_CALL REX_ErrorMessage(REE_RETCODE code);

#ifdef __cplusplus
}
#endif

#endif /* REGEXP_H */
