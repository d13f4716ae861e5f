// The workloads of the suite: what each one compiles, what it runs on, and
// how its throughput is counted. Every pattern means the same in every
// engine: texts without line feeds, classes spelled out, no anchors.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "text.h"

enum class Kind {
    Search,        // one search of one text; MB/s of UTF-16 text
    Calls,         // one search of one short text; calls/s
    Lines,         // one search per line; calls/s
    ReplaceLines,  // one search and, on a match, one replacement per line; calls/s
    Compile,       // compile and release the pattern; compiles/s
    FirstMatch,    // compile, one search of one text, release; calls/s
    Held,          // compile, one search, release; this library only, with the
                   // bytes its handle holds after compile and after the search
};

struct Workload {
    std::string name;     // first part of the benchmark name
    std::string section;  // report section it belongs to
    std::string title;    // what it measures, for the report
    std::string pattern;  // ASCII, the same for every engine
    std::string templ;    // replacement template, \1 to \9
    Kind kind;
    std::shared_ptr<const std::vector<Text>> texts;
    int groups;           // capturing groups of the pattern
    bool ignoreCase;      // letters compared without case (each engine's caseless mode)
};

// The suffix of the name of a workload's Ignore Case twin, which directly
// follows it: "literal_end" and "literal_end_icase".
inline constexpr const char* kIgnoreCaseSuffix = "_icase";

// All workloads, in report order. Builds the fixtures on the first call.
const std::vector<Workload>& Workloads();
