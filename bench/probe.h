// Runs a piece of work once in a forked child process under a time limit, so
// that an engine that backtracks for ever, or overflows its stack, cannot
// stop the benchmark run. The child sends back one line of text.
#pragma once

#include <functional>
#include <string>

struct ProbeResult {
    enum Status { Done, TimedOut, Crashed } status;
    std::string text;  // the child's answer when Done; what happened otherwise
};

ProbeResult RunProbe(const std::function<std::string()>& work, double seconds);
