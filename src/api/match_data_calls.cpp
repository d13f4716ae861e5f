// The match-data exports: REX_NewMatchData, REX_DeleteMatchData,
// REX_MatchInto, REX_GetMatchSpans and REX_ReplaceMatch. Match data is a
// CMatchData of the caller's: a run into it only reads the handle, so that
// threads may run one handle at once. Tested in tests/match and by the
// threads host of tests/windows.
#include "api/frame.h"
#include "api/pattern_calls.h"
#include "match/match_data.h"
#include "match/pattern.h"
#include "util/memory.h"

namespace {

CMatchData *AsData(REX_MATCHDATA *data) {
    return reinterpret_cast<CMatchData *>(data);
}

const CMatchData *AsData(const REX_MATCHDATA *data) {
    return reinterpret_cast<const CMatchData *>(data);
}

}  // namespace

extern "C" {

RE_API REX_MATCHDATA *RE_CALL REX_NewMatchData(const RE_PATTERN *pattern) {
    return RunFramed("Function REX_NewMatchData entered", [&]() -> REX_MATCHDATA * {
        Owned<CMatchData> data(New<CMatchData>());
        // Room for the slots of the pattern's groups and their spans.
        if (pattern) {
            const size_t pairs = size_t(reinterpret_cast<const CPattern *>(pattern)->m_automaton.m_ct_parens) + 1;
            data->cache.slots.MakeRoom(2 * pairs);
            data->result.MakeRoom(pairs);
        }
        if (HostFreeFailed())
            return nullptr;
        return reinterpret_cast<REX_MATCHDATA *>(data.Take());
    });
}

RE_API REE_RETCODE RE_CALL REX_DeleteMatchData(REX_MATCHDATA *data) {
    return RunFramed("Function REX_DeleteMatchData entered", [&] {
        Delete(AsData(data));
        return REE_OK;
    });
}

RE_API REE_RETCODE RE_CALL REX_MatchInto(const RE_PATTERN *pattern, const RE_WCHAR *text, size_t length,
                                         size_t start, uint32_t flags, REX_MATCHDATA *data) {
    // Rejected before data's results are touched.
    const tagREE_RETCODE refused = pattern && data ? CheckTextArguments(text, length, start, flags) : REE_NULLARG;
    if (refused != REE_OK)
        return Refuse<REE_RETCODE>(refused);
    return RunMatch(*reinterpret_cast<const CPattern *>(pattern),
                    MatchRequestOf(reinterpret_cast<const char16_t *>(text), length, start, flags), *AsData(data),
                    "Function REX_MatchInto entered");
}

RE_API REE_RETCODE RE_CALL REX_GetMatchSpans(const REX_MATCHDATA *data, REX_SPAN *spans, int count) {
    return RunSpans(AsData(data), spans, count, "Function REX_GetMatchSpans entered");
}

RE_API RE_WCHAR *RE_CALL REX_ReplaceMatch(const REX_MATCHDATA *data, const RE_WCHAR *templ) {
    return RunReplace(AsData(data), templ, "Function REX_ReplaceMatch entered");
}

}  // extern "C"
