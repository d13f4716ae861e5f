// The library's side of a differential case, through the public calls: the
// syntax installed with the setters, the pattern compiled, each text matched
// with the options of the case. The whole match and the groups are read with
// REX_GetSpans, as offsets into the text, so that a group that took no part
// and one that matched the empty text stay apart.
#ifndef REGEXP_TESTS_DIFFERENTIAL_LIBRARY_RUNNER_H
#define REGEXP_TESTS_DIFFERENTIAL_LIBRARY_RUNNER_H

#include <string>
#include <string_view>

#include "engines.h"
#include "host.h"
#include "reference_matcher.h"

namespace differential {

// Compiles in the library under the syntax. On failure the handle is null
// and code and message hold the last error and the message it logged.
host::PatternPtr CompileInLibrary(std::u16string_view pattern, const reference::Syntax &syntax,
                                  REE_RETCODE &code, std::string &message);

using host::EngineName;
using host::kEngines;

// Matches with the engine forced and reads the groups; code is what
// RE_Match returned.
reference::Result MatchInLibrary(RE_PATTERN *pattern, std::u16string_view text, bool ignoreCase,
                                 REE_RETCODE &code, Engine engine = Engine::AUTOMATIC);

// A REX_Match run of the handle: the text with its length (NUL an ordinary
// character), a start offset, Ignore Case as the call's flag (the options
// word clear) and the flag that searches past line feeds; the groups and
// the whole match as MatchInLibrary reads them.
reference::Result MatchRequestInLibrary(RE_PATTERN *pattern, std::u16string_view text, size_t from,
                                        bool ignoreCase, bool pastLineFeeds, Engine engine);

// Empty when the library's whole match (where the engine that answered
// reports one) is the expected one, else what differs.
std::string WholeDisagreement(const reference::Result &got, const reference::Result &want);

// The groups written as text, "-" for a group that took no part, or
// "no match"; the form in which failures show what each side found.
std::string Describe(const reference::Result &result, std::u16string_view text);

// What RE_Replace gives for "\1|\2|...|\9" after the match in result.
std::u16string ExpectedReplacement(const reference::Result &result, std::u16string_view text);
extern const char16_t kAllGroupsTemplate[];

}  // namespace differential

#endif
