// Benchmark runner: registers one benchmark per workload and engine, named
// "<workload>/<engine>". Before a benchmark is timed, its engine runs the
// workload once in a time-limited child process (probe.h); the answer is
// compared with this library's, so that every engine is timed on the same
// results. An engine that times out, crashes or answers differently is
// reported as such instead of timed; one that gives up with a limit error is
// timed and labelled "limit error". The rows of what a handle holds run on
// this library alone and report its bytes as counters.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include "engine.h"
#include "probe.h"
#include "regexp_host.h"
#include "workloads.h"

namespace {

// Time limit of one probe; --probe_seconds=S changes it (for slow machines
// and for runs under a profiler).
double probeSeconds = 2.0;

// What the probe learnt about one workload and engine, and the engine ready
// to be timed.
struct Case {
    std::unique_ptr<Engine> engine;
    std::string error;  // non-empty: do not time
    std::string label;  // shown beside the figures
};

// The results of a whole workload on one engine as one comparable line:
// outcome counts, then a hash of every outcome, group and replacement.
std::string Digest(Engine& engine, const Workload& w) {
    std::size_t matches = 0, misses = 0, limits = 0;
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const std::string& s) {
        for (unsigned char c : s) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xFF) * 1099511628211ull;
    };
    for (const Text& text : *w.texts) {
        Outcome outcome = w.kind == Kind::ReplaceLines ? engine.Replace(text) : engine.Search(text);
        if (outcome == Outcome::Limit) {
            ++limits;
            mix("L");
            continue;
        }
        if (outcome == Outcome::NoMatch) {
            ++misses;
            mix("N");
            continue;
        }
        ++matches;
        mix("M");
        for (int g = 1; g <= w.groups; ++g) mix(engine.Group(g));
        if (w.kind == Kind::ReplaceLines) mix(engine.Replacement());
    }
    char line[160];
    std::snprintf(line, sizeof line, "%zu %zu %zu %016llx", matches, misses, limits,
                  static_cast<unsigned long long>(hash));
    return line;
}

std::string Label(const std::string& digest, std::size_t texts) {
    std::size_t matches = 0, misses = 0, limits = 0;
    std::sscanf(digest.c_str(), "%zu %zu %zu", &matches, &misses, &limits);
    if (limits > 0) return "limit error";
    if (texts == 1) return matches ? "match" : "no match";
    return std::to_string(matches) + " of " + std::to_string(texts) + " lines match";
}

// Per workload: the first engine whose results were complete (this library,
// unless it failed) and its digest; every other engine must agree with it.
struct Reference {
    std::string engine;
    std::string digest;
};

std::map<std::string, Reference>& References() {
    static std::map<std::string, Reference> references;
    return references;
}

Case Prepare(const Workload& w, const EngineInfo& info) {
    Case c;
    c.engine = info.make();
    Engine& engine = *c.engine;
    ProbeResult probe = RunProbe(
        [&]() -> std::string {
            std::string error;
            if (!engine.Compile(w.pattern, w.templ, w.ignoreCase, &error)) return "rejects the pattern: " + error;
            return w.kind == Kind::Compile ? "compiled" : "ok " + Digest(engine, w);
        },
        probeSeconds);
    if (probe.status != ProbeResult::Done) {
        c.error = probe.text;
        return c;
    }
    if (probe.text.rfind("ok ", 0) != 0 && probe.text != "compiled") {
        c.error = probe.text;
        return c;
    }
    std::string error;
    if (!engine.Compile(w.pattern, w.templ, w.ignoreCase, &error)) {
        c.error = "rejects the pattern: " + error;
        return c;
    }
    if (w.kind == Kind::Compile) return c;

    std::string digest = probe.text.substr(3);
    c.label = Label(digest, w.texts->size());
    if (c.label == "limit error") return c;
    auto& references = References();
    auto known = references.find(w.name);
    if (known == references.end())
        references[w.name] = {info.name, digest};
    else if (known->second.digest != digest)
        c.error = "results differ from " + known->second.engine + "'s: " + c.label;
    return c;
}

Case& CaseFor(const Workload& w, const EngineInfo& info) {
    static std::map<std::string, Case> cases;
    std::string key = w.name + "/" + info.name;
    auto found = cases.find(key);
    if (found == cases.end()) found = cases.emplace(key, Prepare(w, info)).first;
    return found->second;
}

void CompileOrThrow(Engine& engine, const Workload& w) {
    std::string error;
    if (!engine.Compile(w.pattern, w.templ, w.ignoreCase, &error)) throw std::runtime_error(error);
}

void Run(benchmark::State& state, const Workload* w, const EngineInfo* info) {
    Case& c = CaseFor(*w, *info);
    if (!c.error.empty()) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    Engine& engine = *c.engine;
    const std::vector<Text>& texts = *w->texts;
    switch (w->kind) {
    case Kind::Search:
    case Kind::Calls:
        for (auto _ : state) benchmark::DoNotOptimize(engine.Search(texts.front()));
        break;
    case Kind::Lines:
        for (auto _ : state)
            for (const Text& text : texts) benchmark::DoNotOptimize(engine.Search(text));
        break;
    case Kind::ReplaceLines:
        for (auto _ : state)
            for (const Text& text : texts) benchmark::DoNotOptimize(engine.Replace(text));
        break;
    case Kind::Compile:
        engine.Release();
        for (auto _ : state) {
            CompileOrThrow(engine, *w);
            engine.Release();
        }
        break;
    case Kind::FirstMatch:
        engine.Release();
        for (auto _ : state) {
            CompileOrThrow(engine, *w);
            benchmark::DoNotOptimize(engine.Search(texts.front()));
            engine.Release();
        }
        break;
    case Kind::Held: {
        engine.Release();
        std::size_t compiled = 0, matched = 0;
        for (auto _ : state) {
            std::size_t before = HeldBytes();
            CompileOrThrow(engine, *w);
            compiled = HeldBytes() - before;
            benchmark::DoNotOptimize(engine.Search(texts.front()));
            matched = HeldBytes() - before;
            engine.Release();
        }
        state.counters["bytes_compiled"] = static_cast<double>(compiled);
        state.counters["bytes_matched"] = static_cast<double>(matched);
        break;
    }
    }
    const auto iterations = static_cast<std::int64_t>(state.iterations());
    if (w->kind == Kind::Search)
        state.SetBytesProcessed(iterations * static_cast<std::int64_t>(texts.front().utf16.size() * 2));
    else if (w->kind == Kind::Lines || w->kind == Kind::ReplaceLines)
        state.SetItemsProcessed(iterations * static_cast<std::int64_t>(texts.size()));
    else
        state.SetItemsProcessed(iterations);
    state.SetLabel(c.label);
}

std::string CpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

}  // namespace

// Removes --probe_seconds=S from the arguments and applies it.
void TakeProbeSeconds(int& argc, char** argv) {
    const std::string flag = "--probe_seconds=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind(flag, 0) == 0)
            probeSeconds = std::stod(argv[i] + flag.size());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

int main(int argc, char** argv) {
    TakeProbeSeconds(argc, argv);
    benchmark::AddCustomContext("cpu_model", CpuModel());
    for (const auto& [name, version] : EngineVersions()) benchmark::AddCustomContext("version_" + name, version);
    // The context is a sorted map: numbered keys keep the workloads in order.
    int index = 0;
    for (const Workload& w : Workloads()) {
        char key[32];
        std::snprintf(key, sizeof key, "workload_%03d", index++);
        benchmark::AddCustomContext(key, w.name + "\t" + w.section + "\t" + w.title);
        for (const EngineInfo& info : Engines()) {
            // Only this library's host counts the bytes of a handle.
            if (w.kind == Kind::Held && &info != &Engines().front()) continue;
            // Process CPU time, not wall time: the figures then hold also
            // on a machine busy with other work.
            benchmark::RegisterBenchmark((w.name + "/" + info.name).c_str(), Run, &w, &info)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
