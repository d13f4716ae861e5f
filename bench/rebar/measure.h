// Timing one engine on one row of the rebar-like comparison, as rebar times
// it: compile, one run whose count is the answer, warm-up runs, then timed
// runs (samples) until a time or a number of samples is reached; the figure
// is the median sample. Times are the process's CPU time, so that other work
// on the machine moves them less. All of it runs in a child process with a
// time limit (probe.h), which also keeps each engine's set-up to itself. A
// first run that takes at least the sampling time is the only sample.
#pragma once

#include <string>

#include "counter.h"
#include "rows.h"

struct Sampling {
    double maxTime = 1;        // seconds of samples
    int maxSamples = 50;
    double warmupTime = 0.25;  // warm-up runs stop after this many seconds
    int warmupRuns = 3;        // or after this many runs
    double timeLimit = 60;     // seconds for compiling and the first run
};

struct Measurement {
    std::string error;      // non-empty: no figures (rejected, failed, timed out)
    bool timedOut = false;  // the error is the time limit's
    std::size_t count = 0;
    double compileSeconds = 0;
    double seconds = 0;     // the median sample
    int samples = 0;
};

Measurement Measure(const CounterInfo& engine, const Row& row, const Text& text, const Sampling& sampling);
