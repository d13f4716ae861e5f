// The match requests of RE_Match and REX_Match as the exports make them,
// and the framed run of one, which white-box tests call with an engine
// forced on the same request.
#ifndef REGEXP_API_PATTERN_CALLS_H
#define REGEXP_API_PATTERN_CALLS_H

#include <cstddef>
#include <cstdint>

#include "match/match_request.h"
#include "regexp.h"

// RE_Match's: the text up to its NUL, from its start, the options word's
// Ignore Case.
MatchRequest MatchRequestOf(const char16_t *text);
// REX_Match's: flags' Ignore Case or the options word's; the flags checked
// by the export. A null text of length 0 is the empty text.
MatchRequest MatchRequestOf(const char16_t *text, size_t length, size_t start, uint32_t flags);

// Runs request on pattern inside the export frame, with trace as its entry
// trace.
REE_RETCODE RunMatch(RE_PATTERN *pattern, const MatchRequest &request, const char *trace);

#endif
