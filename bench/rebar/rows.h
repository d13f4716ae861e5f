// The rows of the rebar-like comparison: for each corpus the same eleven
// workloads (a rare phrase with and without Ignore Case, alternations of 5
// and 50 words, a word before a literal, a suffix, dates, e-mail addresses
// with three groups, two per-line patterns, and one with no literal to look
// for), then the C++ layer's find_all over some 100,000 matches and an
// alternation of 100,000 words. A row names its engines, in table order.
#pragma once

#include <string>
#include <vector>

#include "counter.h"

enum class Model {
    Matches,  // every non-overlapping match of the whole text
    Lines,    // one search per line, the lines that match
};

struct Row {
    std::string name;     // "<corpus>/<workload>", e.g. "prose/literal"
    std::string section;  // of the report: "rebar", "find_all" or "words"
    std::string title;    // the workload, for the report
    std::string corpus;   // "prose" or "python" (corpus.h)
    std::size_t chars;    // only the corpus's first `chars` code units; 0: all of it
    Search search;
    Model model;
    std::vector<std::string> engines;  // names from Counters()
    bool grows;           // measured again on four times the text
};

// All rows, in report order.
const std::vector<Row>& Rows();
