// A recording is text with the bytes of the outputs as they are: for each
// run a line "=== NAME", a line "status N", then "out SIZE" and "err SIZE"
// lines each followed by SIZE bytes and a line feed.
#include "recorded_runs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tool_process.h"

namespace {

std::string RecordingPath(const std::string &name) { return std::string(REGEXP_TOOL_RECORDINGS) + "/" + name + ".txt"; }

// Writes what Parse reads back. The sizes count bytes, so an output may itself hold line feeds or
// "=== " lines: an out of "a\n" is written as "out 2", the two bytes, then one more line feed.
std::string Format(const std::vector<std::pair<std::string, ToolRun>> &runs) {
    std::ostringstream text;
    for (const auto &[name, run] : runs) {
        text << "=== " << name << "\nstatus " << run.status << "\n";
        text << "out " << run.out.size() << "\n" << run.out << "\n";
        text << "err " << run.err.size() << "\n" << run.err << "\n";
    }
    return text.str();
}

// The bytes after a line "WORD SIZE" at `at`, which moves past them and their line feed.
std::string Sized(const std::string &text, std::size_t &at, const std::string &word) {
    const std::size_t feed = text.find('\n', at);
    if (text.compare(at, word.size() + 1, word + " ") != 0 || feed == std::string::npos)
        throw std::runtime_error("a recording without its '" + word + "' line");
    // The number lies between the word's space and the line feed: for "out 12\n" at 0, feed is 6,
    // so 6 - 0 - 3 - 1 = 2 characters are taken from position 4.
    const std::size_t size = std::stoul(text.substr(at + word.size() + 1, feed - at - word.size() - 1));
    std::string bytes = text.substr(feed + 1, size);
    // The last 1 passes the line feed that Format adds after the bytes, present even when the
    // output is empty or ends with its own.
    at = feed + 1 + size + 1;
    return bytes;
}

// Empty text gives an empty recording, which is how a file that ReadFile cannot read becomes one
// without runs. The map drops the order of the runs, and a repeated name overwrites the earlier
// run.
Recording Parse(const std::string &text) {
    Recording recording;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nameEnd = text.find('\n', at), statusEnd = text.find('\n', nameEnd + 1);
        if (text.compare(at, 4, "=== ") != 0 || statusEnd == std::string::npos)
            throw std::runtime_error("a recording's run without its name and status");
        ToolRun &run = recording[text.substr(at + 4, nameEnd - at - 4)];
        // "status " is 7 characters, 8 with the line feed before it: in "=== a\nstatus 0\n"
        // nameEnd is 5 and statusEnd 14, so one character is taken from 13.
        run.status = std::stoi(text.substr(nameEnd + 1 + 7, statusEnd - nameEnd - 8));
        at = statusEnd + 1;
        // Sized moves `at`, so these two calls must keep the order in which Format writes.
        run.out = Sized(text, at, "out");
        run.err = Sized(text, at, "err");
    }
    return recording;
}

}  // namespace

// Each file is parsed at its first use and kept for the whole process. Adding to a std::map leaves
// its elements in place, so references handed out earlier stay valid.
const Recording &Recorded(const std::string &name) {
    static std::map<std::string, Recording> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end()) found = loaded.emplace(name, Parse(ReadFile(FileSystemPath(RecordingPath(name))))).first;
    return found->second;
}

void ExpectRecorded(const std::string &name, const std::vector<std::pair<std::string, ToolRun>> &runs) {
    const char *record = std::getenv("REGEXP_RECORD");
    if (record && std::string(record) == "1") {
        // Binary mode keeps the byte counts true where text mode would change line ends. Nothing
        // is compared in this mode.
        std::ofstream(RecordingPath(name), std::ios::binary) << Format(runs);
        return;
    }
    const Recording &recorded = Recorded(name);
    // The loop below finds only runs that the recording lacks; the sizes also show recorded runs
    // that no case has any more.
    EXPECT_EQ(recorded.size(), runs.size()) << "tests/tool/recorded/" << name << ".txt";
    for (const auto &[caseName, run] : runs) {
        auto found = recorded.find(caseName);
        if (found == recorded.end()) {
            ADD_FAILURE() << caseName << ": not recorded (REGEXP_RECORD=1 records the runs anew)";
            continue;
        }
        EXPECT_EQ(found->second.out, run.out) << caseName << " (REGEXP_RECORD=1 records the runs anew)";
        EXPECT_EQ(found->second.err, run.err) << caseName;
        EXPECT_EQ(found->second.status, run.status) << caseName;
    }
}
