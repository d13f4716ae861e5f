// The sampling of one measurement in its child process (see measure.h).
#include "measure.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "probe.h"

namespace {

// Measures one engine on one row and carries the outcome back from the child process as a line of
// text. Measure hands Sample to RunProbe; Sample compiles, counts and times, then answers with a
// line that starts with "ok" or with a reason; Measure parses that answer into a Measurement.
// CpuSeconds is the clock behind both the figures and the sampling limits.
double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Takes a copy, which it can sort. It needs at least one sample; with an even number it averages
// the middle two, so 1, 2, 3 and 9 give 2.5.
double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// The child's work: "ok <count> <compile seconds> <median seconds> <samples>",
// or why there is no figure.
std::string Sample(const CounterInfo& engine, const Row& row, const Text& text, const Sampling& sampling) {
    std::unique_ptr<Counter> counter = engine.make();
    std::string error;
    double begin = CpuSeconds();
    if (!counter->Compile(row.search, &error)) return "rejects the pattern: " + error;
    const double compileSeconds = CpuSeconds() - begin;
    auto run = [&] { return row.model == Model::Matches ? counter->CountMatches(text) : counter->CountLines(text); };
    auto timed = [&](std::size_t* count) {
        double start = CpuSeconds();
        *count = run();
        return CpuSeconds() - start;
    };

    std::size_t count = 0, again = 0;
    std::vector<double> samples = {timed(&count)};
    if (samples.front() < sampling.maxTime) {
        samples.clear();
        begin = CpuSeconds();
        for (int i = 0; i < sampling.warmupRuns && CpuSeconds() - begin < sampling.warmupTime; ++i) run();
        begin = CpuSeconds();
        // The test for an empty list lets the first sample run whatever the clock says, so Median
        // has one as long as maxSamples is at least 1.
        while (static_cast<int>(samples.size()) < sampling.maxSamples &&
               (samples.empty() || CpuSeconds() - begin < sampling.maxTime)) {
            samples.push_back(timed(&again));
            if (again != count) return "counts differ between runs: " + std::to_string(count) + ", " + std::to_string(again);
        }
    }
    char line[128];
    std::snprintf(line, sizeof line, "ok %zu %.9g %.9g %zu", count, compileSeconds, Median(samples), samples.size());
    return line;
}

}  // namespace

Measurement Measure(const CounterInfo& engine, const Row& row, const Text& text, const Sampling& sampling) {
    // Compiling and the first run have the time limit; the warm-up and the
    // samples take at most about four times the sampling time after it.
    const double wait = sampling.timeLimit + 4 * sampling.maxTime + sampling.warmupTime + 2;
    ProbeResult probe = RunProbe([&] { return Sample(engine, row, text, sampling); }, wait);
    Measurement m;
    if (probe.status == ProbeResult::TimedOut) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", sampling.timeLimit);
        m.error = std::string("time-out after ") + limit + " s";
        m.timedOut = true;
        return m;
    }
    if (probe.status == ProbeResult::Crashed) {
        m.error = probe.text;
        return m;
    }
    // Reads the fields in the order Sample prints them, so the two formats must change together.
    // Text that doesn't yield all four is kept as the error.
    if (std::sscanf(probe.text.c_str(), "ok %zu %lg %lg %d", &m.count, &m.compileSeconds, &m.seconds, &m.samples) != 4)
        m.error = probe.text.empty() ? "no answer" : probe.text;
    return m;
}
