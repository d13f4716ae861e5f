// The match requests of RE_Match and REX_Match as the exports make them,
// and the framed calls that run one and read its results, which the pattern
// and match-data exports share and white-box tests call with an engine
// forced on the same request.
#ifndef REGEXP_API_PATTERN_CALLS_H
#define REGEXP_API_PATTERN_CALLS_H

#include <cstddef>
#include <cstdint>

#include "match/match_data.h"
#include "match/match_request.h"
#include "match/pattern.h"
#include "regexp.h"

// The refusal of REX_Match's text arguments before any work, or REE_OK:
// REE_NULLARG for a null text with a length; REE_BADPARAM for a start past
// the length, an unknown flag, a length past the longest text, or a text
// whose end would lie past the end of the address space.
tagREE_RETCODE CheckTextArguments(const RE_WCHAR *text, size_t length, size_t start, uint32_t flags);

// RE_Match's: the text up to its NUL, from its start, the options word's
// Ignore Case.
MatchRequest MatchRequestOf(const char16_t *text);
// REX_Match's: flags' Ignore Case or the options word's; the flags checked
// by the export. A null text of length 0 is the empty text.
MatchRequest MatchRequestOf(const char16_t *text, size_t length, size_t start, uint32_t flags);

// Runs request on pattern into data inside the export frame, with trace as
// its entry trace.
REE_RETCODE RunMatch(const CPattern &pattern, const MatchRequest &request, CMatchData &data, const char *trace);
// Runs request on pattern into its own match data (RE_Match, REX_Match).
REE_RETCODE RunMatch(RE_PATTERN *pattern, const MatchRequest &request, const char *trace);

// The replacement of a template after data's latest match (RE_Replace,
// REX_ReplaceMatch): refusals first, then framed. data is null for a null
// handle.
RE_WCHAR *RunReplace(const CMatchData *data, const RE_WCHAR *templ, const char *trace);
// The spans of data's latest match (REX_GetSpans, REX_GetMatchSpans), the
// same way.
REE_RETCODE RunSpans(const CMatchData *data, REX_SPAN *spans, int count, const char *trace);

#endif
