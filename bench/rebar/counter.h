// One engine as the rebar-like comparison drives it: compile a pattern, then
// count every non-overlapping match of a whole text through the engine's own
// iteration, or search each line once and count the lines that match (asking
// for the groups' spans where the pattern has groups, as a user who reads
// them does; else only whether the line matches). Each engine reads the
// text in its own encoding from Text. The patterns of the comparison never
// match the empty string, so the engines' rules for stepping past an empty
// match never show in the counts. A failure while counting throws.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "text.h"

struct Search {
    std::string pattern;  // ASCII, the same text for every engine
    bool ignoreCase;      // ASCII letters at least compared without case
    bool large;           // the engine's size limits raised, where it has them
};

class Counter {
public:
    virtual ~Counter() = default;

    // False with a message when the engine rejects the pattern.
    virtual bool Compile(const Search& search, std::string* error) = 0;

    // Every non-overlapping match of the whole text, left to right.
    virtual std::size_t CountMatches(const Text& text) = 0;

    // One search per line (lines.h); the lines that hold a match.
    virtual std::size_t CountLines(const Text& text) = 0;
};

struct CounterInfo {
    const char* name;   // in measurement names and the JSON: "pcre2_jit"
    const char* title;  // in the report: "PCRE2-16 JIT"
    std::unique_ptr<Counter> (*make)();
};

// Every engine of the comparison, this library first.
const std::vector<CounterInfo>& Counters();
