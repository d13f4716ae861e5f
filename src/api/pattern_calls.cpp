// The pattern exports: RE_NewPattern, RE_DeletePattern, RE_Match,
// RE_Replace, RE_FreeReplacement, and the extension calls REX_Match,
// REX_GroupCount, REX_GetSpans, REX_GetRequiredLiterals and
// REX_GetErrorOffset. A handle is a
// CPattern; a failed RE_NewPattern never leaves a half-built one behind,
// and a replacement string is a block of its own that outlives its pattern.
// None of them touches state shared between threads but the read-only
// configuration and the remembered case fold. Tested in tests/match.
#include "api/pattern_calls.h"

#include "api/frame.h"
#include "compile/parser.h"
#include "match/pattern.h"
#include "match/search.h"
#include "program/required_literals.h"
#include "util/memory.h"
#include "util/wstr.h"

namespace {

CPattern *AsPattern(RE_PATTERN *pattern) {
    return reinterpret_cast<CPattern *>(pattern);
}

// Gives up a compile that met a foreign exception.
RE_PATTERN *Unexpected(Owned<CPattern> &pattern) {
    pattern.Reset();
    LastError() = REE_INTERNAL;
    LogMessage(RE_LOG_INTERNAL, REE_INTERNAL, "unexpected exception");
    return nullptr;
}

// Writes the list of literals as REX_GetRequiredLiterals gives it: each
// with its NUL, then an empty string; the empty list when it does not fit.
size_t WriteLiteralList(const CRequiredLiterals &literals, char16_t *buffer, size_t capacity) {
    size_t needed = 1;
    for (uint32_t i = 0; i < literals.Count(); ++i)
        needed += literals.Length(i) + 1;
    if (needed > capacity) {
        if (capacity > 0)
            buffer[0] = 0;
        return needed;
    }
    for (uint32_t i = 0; i < literals.Count(); ++i) {
        WStrCopy(buffer, literals.Literal(i), literals.Length(i));
        buffer += literals.Length(i);
        *buffer++ = 0;
    }
    *buffer = 0;
    return needed;
}

// Compiles and dumps into a new pattern. A result code passes on after the
// pattern is gone; any other exception (a throwing dump callback, say, or
// a host free that threw on the way) is logged as unexpected and gives a
// null handle.
RE_PATTERN *CompileNewPattern(const char16_t *source) {
    Owned<CPattern> pattern(New<CPattern>());
    try {
        Compile(pattern->m_automaton, source, &ErrorOffset());
        if (callbacks.dump)
            pattern->m_automaton.Dump(callbacks.dump);
    } catch (tagREE_RETCODE) {
        throw;
    } catch (...) {
        return Unexpected(pattern);
    }
    if (HostFreeFailed())
        return Unexpected(pattern);
    return reinterpret_cast<RE_PATTERN *>(pattern.Take());
}

}  // namespace

tagREE_RETCODE CheckTextArguments(const RE_WCHAR *text, size_t length, size_t start, uint32_t flags) {
    if (!text && length != 0)
        return REE_NULLARG;
    if (start > length || (flags & ~(REX_IGNORECASE | REX_PASTLINEFEEDS)) != 0 || length > kMaxTextLength ||
        reinterpret_cast<uintptr_t>(text) > UINTPTR_MAX - length * sizeof(RE_WCHAR))
        return REE_BADPARAM;
    return REE_OK;
}

MatchRequest MatchRequestOf(const char16_t *text) {
    return MatchRequest{text, WStrLen(text), 0, (options & RE_OPT_IGNORECASE) != 0, false, true};
}

MatchRequest MatchRequestOf(const char16_t *text, size_t length, size_t start, uint32_t flags) {
    const bool ignoreCase = ((options & RE_OPT_IGNORECASE) | (flags & REX_IGNORECASE)) != 0;
    return MatchRequest{text ? text : u"", length, start, ignoreCase, (flags & REX_PASTLINEFEEDS) != 0};
}

REE_RETCODE RunMatch(const CPattern &pattern, const MatchRequest &request, CMatchData &data, const char *trace) {
    const REE_RETCODE result = RunFramed(trace, [&] { return pattern.Match(request, data); });
    // A call that failed after its run (a host free that threw) leaves no
    // results.
    if (result != REE_MATCH)
        data.result.m_matched = 0;
    return result;
}

REE_RETCODE RunMatch(RE_PATTERN *pattern, const MatchRequest &request, const char *trace) {
    CPattern *handle = AsPattern(pattern);
    return RunMatch(*handle, request, handle->m_own, trace);
}

RE_WCHAR *RunReplace(const CMatchData *data, const RE_WCHAR *templ, const char *trace) {
    if (!data || !templ)
        return Refuse<RE_WCHAR *>(REE_NULLARG);
    return RunFramed(trace, [&]() -> RE_WCHAR * {
        if (!data->result.m_matched) {
            LastError() = REE_NOMATCH;
            return nullptr;
        }
        return reinterpret_cast<RE_WCHAR *>(data->result.BuildReplacement(AsChar16(templ)));
    });
}

REE_RETCODE RunSpans(const CMatchData *data, REX_SPAN *spans, int count, const char *trace) {
    if (!data || (!spans && count > 0))
        return Refuse<REE_RETCODE>(REE_NULLARG);
    if (count < 0)
        return Refuse<REE_RETCODE>(REE_BADPARAM);
    return RunFramed(trace, [&] {
        const tagREE_RETCODE result = data->result.WriteSpans(spans, count);
        if (result != REE_OK)
            LastError() = result;
        return result;
    });
}

extern "C" {

RE_API RE_PATTERN *RE_CALL RE_NewPattern(const RE_WCHAR *pattern) {
    ErrorOffset() = REX_UNSET;
    if (!pattern)
        return Refuse<RE_PATTERN *>(REE_NULLARG);
    return RunFramed("Function RE_NewPattern entered", [&] { return CompileNewPattern(AsChar16(pattern)); });
}

RE_API REE_RETCODE RE_CALL RE_DeletePattern(RE_PATTERN *pattern) {
    return RunFramed("Function RE_DeletePattern entered", [&] {
        Delete(AsPattern(pattern));
        return REE_OK;
    });
}

RE_API REE_RETCODE RE_CALL RE_Match(RE_PATTERN *pattern, const RE_WCHAR *text) {
    // Rejected before the handle's results are touched.
    if (!pattern || !text)
        return Refuse<REE_RETCODE>(REE_NULLARG);
    return RunMatch(pattern, MatchRequestOf(AsChar16(text)), "Function RE_Match entered");
}

RE_API RE_WCHAR *RE_CALL RE_Replace(RE_PATTERN *pattern, const RE_WCHAR *templ) {
    return RunReplace(pattern ? &AsPattern(pattern)->m_own : nullptr, templ, "Function RE_Replace entered");
}

RE_API REE_RETCODE RE_CALL RE_FreeReplacement(RE_WCHAR *replacement) {
    return RunFramed("Function RE_FreeReplacement entered", [&] {
        MemFree(replacement);
        return REE_OK;
    });
}

RE_API REE_RETCODE RE_CALL REX_Match(RE_PATTERN *pattern, const RE_WCHAR *text, size_t length, size_t start,
                                     uint32_t flags) {
    // Rejected before the handle's results are touched.
    const tagREE_RETCODE refused = pattern ? CheckTextArguments(text, length, start, flags) : REE_NULLARG;
    if (refused != REE_OK)
        return Refuse<REE_RETCODE>(refused);
    return RunMatch(pattern, MatchRequestOf(AsChar16(text), length, start, flags), "Function REX_Match entered");
}

RE_API int RE_CALL REX_GroupCount(const RE_PATTERN *pattern) {
    return pattern ? reinterpret_cast<const CPattern *>(pattern)->m_automaton.m_ct_parens : -1;
}

RE_API REE_RETCODE RE_CALL REX_GetSpans(RE_PATTERN *pattern, REX_SPAN *spans, int count) {
    return RunSpans(pattern ? &AsPattern(pattern)->m_own : nullptr, spans, count, "Function REX_GetSpans entered");
}

RE_API REE_RETCODE RE_CALL REX_GetRequiredLiterals(const RE_PATTERN *pattern, uint32_t flags, RE_WCHAR *buffer,
                                                   size_t capacity, size_t *needed) {
    if (!pattern || !needed || (!buffer && capacity > 0))
        return Refuse<REE_RETCODE>(REE_NULLARG);
    if ((flags & ~(REX_IGNORECASE | REX_PASTLINEFEEDS)) != 0)
        return Refuse<REE_RETCODE>(REE_BADPARAM);
    return RunFramed("Function REX_GetRequiredLiterals entered", [&] {
        const bool ignoreCase = ((options & RE_OPT_IGNORECASE) | (flags & REX_IGNORECASE)) != 0;
        CRequiredLiterals literals;
        literals.Find(reinterpret_cast<const CPattern *>(pattern)->m_automaton, ignoreCase);
        *needed = WriteLiteralList(literals, AsChar16(buffer), capacity);
        return REE_OK;
    });
}

RE_API size_t RE_CALL REX_GetErrorOffset(void) {
    return ErrorOffset();
}

}  // extern "C"
