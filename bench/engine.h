// One regular-expression engine as the benchmarks drive it: compile a
// pattern, search a text the way the engine's users do (first match, with the
// groups that the engine records), and expand a replacement template against
// that match. Every engine reads the text in its own encoding from Text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "text.h"

enum class Outcome { Match, NoMatch, Limit };  // Limit: the engine gave up

class Engine {
public:
    virtual ~Engine() = default;

    virtual const char* Name() const = 0;

    // Compiles the pattern (ASCII, the same text for every engine) and the
    // replacement template, written with \1 to \9, comparing letters
    // without case when ignoreCase is set. Replaces any earlier pattern.
    // False with a message when the engine rejects the pattern.
    virtual bool Compile(const std::string& pattern, const std::string& templ, bool ignoreCase,
                         std::string* error) = 0;

    // Releases the compiled pattern; Compile works again afterwards.
    virtual void Release() = 0;

    // Searches for the first match and records its groups.
    virtual Outcome Search(const Text& text) = 0;

    // Search, then on a match builds the replacement from the template.
    virtual Outcome Replace(const Text& text) = 0;

    // UTF-8 text of group i (1-based) of the latest match, "" when unset.
    // For checking results only; never timed.
    virtual std::string Group(int i) = 0;

    // UTF-8 text of the latest replacement. For checking results only.
    virtual std::string Replacement() = 0;
};

using EngineFactory = std::unique_ptr<Engine> (*)();

struct EngineInfo {
    const char* name;     // short name used in benchmark names: "regexp", "pcre2_jit"
    const char* title;    // shown in the report: "PCRE2-16 JIT"
    EngineFactory make;
};

// Every engine of the suite; this library first, the peers after it.
const std::vector<EngineInfo>& Engines();

// Version strings of the peers, for the report.
std::vector<std::pair<std::string, std::string>> EngineVersions();

// The replacement template with \N rewritten as $N, for engines that use it.
std::string DollarTemplate(const std::string& templ);
