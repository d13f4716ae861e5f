// The peers' runs recorded on Linux, for the tests under Wine, which has no
// GNU grep or ripgrep: one file per table in tests/tool/recorded/, holding
// each case's exit status and both outputs byte for byte under the case's
// name. Natively a table's test checks that its file holds what the peer
// prints now; with REGEXP_RECORD=1 in the environment it writes the file
// anew instead.
#ifndef REGEXP_TESTS_TOOL_RECORDED_RUNS_H
#define REGEXP_TESTS_TOOL_RECORDED_RUNS_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tool_runner.h"

using Recording = std::map<std::string, ToolRun>;

// The recording of tests/tool/recorded/NAME.txt; empty when there is none.
const Recording &Recorded(const std::string &name);

// Natively: expects the recording NAME to be `runs` (in their order), or
// writes it under REGEXP_RECORD=1.
void ExpectRecorded(const std::string &name, const std::vector<std::pair<std::string, ToolRun>> &runs);

#endif
