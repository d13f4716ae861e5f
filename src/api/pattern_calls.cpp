// The pattern exports: RE_NewPattern, RE_DeletePattern, RE_Match,
// RE_Replace, RE_FreeReplacement. A handle is a CPattern; a failed
// RE_NewPattern never leaves a half-built one behind, and a replacement
// string is a block of its own that outlives its pattern.
#include "api/frame.h"
#include "compile/parser.h"
#include "match/pattern.h"
#include "util/memory.h"

namespace {

CPattern *AsPattern(RE_PATTERN *pattern) {
    return reinterpret_cast<CPattern *>(pattern);
}

// Gives up a compile that met a foreign exception.
RE_PATTERN *Unexpected(Owned<CPattern> &pattern) {
    pattern.Reset();
    lasterror = REE_INTERNAL;
    LogMessage(RE_LOG_INTERNAL, REE_INTERNAL, "unexpected exception");
    return nullptr;
}

// Compiles and dumps into a new pattern. A result code passes on after the
// pattern is gone; any other exception (a throwing dump callback, say, or
// a host free that threw on the way) is logged as unexpected and gives a
// null handle.
RE_PATTERN *CompileNewPattern(const char16_t *source) {
    Owned<CPattern> pattern(New<CPattern>());
    try {
        Compile(pattern->m_automaton, source);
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

extern "C" {

RE_API RE_PATTERN *RE_CALL RE_NewPattern(const RE_WCHAR *pattern) {
    if (!pattern) {
        lasterror = REE_NULLARG;
        return nullptr;
    }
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
    if (!pattern || !text) {
        lasterror = REE_NULLARG;
        return REE_NULLARG;
    }
    return RunFramed("Function RE_Match entered", [&] { return AsPattern(pattern)->Match(AsChar16(text)); });
}

RE_API RE_WCHAR *RE_CALL RE_Replace(RE_PATTERN *pattern, const RE_WCHAR *templ) {
    if (!pattern || !templ) {
        lasterror = REE_NULLARG;
        return nullptr;
    }
    return RunFramed("Function RE_Replace entered", [&]() -> RE_WCHAR * {
        const CAutomaton *automaton = &AsPattern(pattern)->m_automaton;
        if (!automaton->m_matched) {
            lasterror = REE_NOMATCH;
            return nullptr;
        }
        return reinterpret_cast<RE_WCHAR *>(automaton->BuildReplacement(AsChar16(templ)));
    });
}

RE_API REE_RETCODE RE_CALL RE_FreeReplacement(RE_WCHAR *replacement) {
    return RunFramed("Function RE_FreeReplacement entered", [&] {
        MemFree(replacement);
        return REE_OK;
    });
}

}  // extern "C"
