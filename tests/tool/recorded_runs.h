// The peers' runs recorded on Linux, for the tests under Wine, which has no
// GNU grep or ripgrep: one file per table in tests/tool/recorded/, holding
// each case's exit status and both outputs byte for byte under the case's
// name. Natively a table's test checks that its file holds what the peer
// prints now; with REGEXP_RECORD=1 in the environment it writes the file
// anew instead.
#ifndef REGEXP_TESTS_TOOL_RECORDED_RUNS_H
#define REGEXP_TESTS_TOOL_RECORDED_RUNS_H

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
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

// The run of a case by the program `peer`: under Wine the one the recording
// NAME holds (a failure when it holds none), natively run(path of peer);
// none when the peer is not on the PATH, and the test is to be skipped.
template <class Run>
std::optional<ToolRun> PeerRun([[maybe_unused]] const std::string &name, [[maybe_unused]] const std::string &peer,
                               [[maybe_unused]] const std::string &caseName, [[maybe_unused]] const Run &run) {
#if defined(_WIN32)
    const Recording &recorded = Recorded(name);
    if (recorded.count(caseName) == 1) return recorded.at(caseName);
    ADD_FAILURE() << "tests/tool/recorded/" << name << ".txt has no run of " << caseName;
    return std::nullopt;
#else
    const std::string path = FindOnPath(peer);
    if (path.empty()) return std::nullopt;
    return run(path);
#endif
}

// Natively, a whole test: the recording NAME is what `peer` prints now for
// each of the cases, run(path of peer, case) (or written so under
// REGEXP_RECORD=1); skipped without the peer.
template <class Case, std::size_t N, class Run>
void ExpectRecordingCurrent(const std::string &name, const std::string &peer, const Case (&cases)[N], const Run &run) {
    const std::string path = FindOnPath(peer);
    if (path.empty()) GTEST_SKIP() << peer << " is not on the PATH; scripts/install-deps.sh installs it";
    std::vector<std::pair<std::string, ToolRun>> runs;
    for (const Case &c : cases) runs.emplace_back(c.name, run(path, c));
    ExpectRecorded(name, runs);
}

#endif
