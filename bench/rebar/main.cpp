// regexp_rebar: the rebar-like comparison. For each row (rows.h), on its
// text and, for the rows that grow, on four times that text, each engine is
// measured in a child process (measure.h); the first engine whose count
// came back (this library, unless it failed) sets the row's count, and an
// engine that counts otherwise is reported with its count instead of timed.
// Progress goes to standard error; --out writes every result as JSON for
// bench/rebar_report.py.
//   regexp_rebar [--filter=REGEX] [--quick] [--max-time=S] [--time-limit=S] [--out=FILE] [--list]
// --filter keeps the measurements whose name "<row>/<engine>/<scale>x"
// ("python/suffix/regexp/4x") it finds a match in; --quick takes one warm-up
// run and one sample (--max-time 0.2); --list prints the names and stops.
// It has no unit test: every run checks each engine's count against the others'.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

#include "corpus.h"
#include "measure.h"

namespace {

// Runs the rows at one and kGrowth times their text, engine by engine, and gathers the outcomes in
// a list. Parse settles the options first; the main loop then filters by measurement name, takes
// the text from RowText's cache, has Measure time the engine and compares its count with the first
// good one for the same row and scale. Results point into the static tables behind Rows and
// Counters instead of copying them. The JSON is written once, after the last measurement, so an
// exception on the way means that no output is written.
constexpr int kGrowth = 4;

struct Options {
    std::string filter = ".";
    std::string out;
    bool list = false;
    bool quick = false;
    Sampling sampling;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Gives the text after "--flag=", or nothing when arg is some other option. "--out="
        // yields an empty string, which main treats as no file wanted.
        auto value = [&](const char* flag) -> std::optional<std::string> {
            std::string prefix = std::string(flag) + "=";
            if (arg.rfind(prefix, 0) != 0) return std::nullopt;
            return arg.substr(prefix.size());
        };
        if (auto v = value("--filter")) o.filter = *v;
        else if (auto v = value("--out")) o.out = *v;
        else if (auto v = value("--max-time")) o.sampling.maxTime = std::stod(*v);
        else if (auto v = value("--time-limit")) o.sampling.timeLimit = std::stod(*v);
        else if (arg == "--quick") o.quick = true;
        else if (arg == "--list") o.list = true;
        else throw std::runtime_error("unknown argument " + arg + " (see the head of bench/rebar/main.cpp)");
    }
    // Applied after the loop, so --quick wins over --max-time wherever the two stand: "--quick
    // --max-time=5" still samples for 0.2 seconds.
    if (o.quick) {
        o.sampling.maxSamples = 1;
        o.sampling.warmupRuns = 1;
        o.sampling.maxTime = 0.2;
    }
    return o;
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    // The bytes must be unsigned here: as a signed char, a UTF-8 byte such as 0xC3 would be
    // negative, pass the test for c < 0x20 and be escaped.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", x);
    return text;
}

// A file that can't be opened reads like one without a matching line: both give an empty string.
std::string FirstLine(const char* path, const std::string& prefix) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

std::string CpuModel() {
    std::string line = FirstLine("/proc/cpuinfo", "model name");
    // The line holds "model name", a tab, a colon, a space and then the model, so the text starts
    // two characters after the colon.
    return line.empty() ? "unknown" : line.substr(line.find(':') + 2);
}

// The text of a row at a scale; the corpora are built on first use.
const Text& RowText(const Row& row, int scale) {
    static std::map<std::string, Text> texts;
    // Each scale is stored as a text of its own: "prose/10000/1" is a prefix of 10,000 characters
    // taken once, "prose/0/4" the whole corpus four times over.
    std::string key = row.corpus + "/" + std::to_string(row.chars) + "/" + std::to_string(scale);
    auto found = texts.find(key);
    if (found == texts.end()) {
        const Text& whole = FindCorpus(row.corpus).text;
        Text base = row.chars ? Prefix(whole, row.chars) : whole;
        found = texts.emplace(key, scale == 1 ? std::move(base) : Repeated(base, scale)).first;
    }
    // A map's elements stay in place when others are added, so references handed out earlier
    // remain good.
    return found->second;
}

// Searches by the short name that rows list. An unknown name throws, and main's handler then ends
// the whole run with status 1.
const CounterInfo& Engine(const std::string& name) {
    for (const CounterInfo& info : Counters())
        if (name == info.name) return info;
    throw std::logic_error("no engine " + name);
}

std::string Describe(const Measurement& m) {
    if (!m.error.empty()) return m.error;
    char text[160];
    std::snprintf(text, sizeof text, "%zu, %.4g ms (median of %d), compile %.3g ms", m.count, 1e3 * m.seconds,
                  m.samples, 1e3 * m.compileSeconds);
    return text;
}

struct Result {
    const Row* row;
    const CounterInfo* engine;
    int scale;
    Measurement m;
    std::optional<std::size_t> expected;  // the row's count, where this engine's differs
};

void WriteJson(const std::string& path, const Options& o, const std::vector<Result>& results) {
    std::ostringstream j;
    const Sampling& s = o.sampling;
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    j << "{\n\"context\": {\"cpu_model\": " << Quoted(CpuModel()) << ", \"cores\": " << sysconf(_SC_NPROCESSORS_ONLN)
      << ", \"load_avg\": [" << Number(load[0]) << ", " << Number(load[1]) << ", " << Number(load[2]) << "]"
      << ", \"compiler\": " << Quoted("GCC " __VERSION__) << ", \"rustc\": " << Quoted(REGEXP_BENCH_RUSTC)
      << ", \"quick\": " << (o.quick ? "true" : "false") << ", \"max_time\": " << Number(s.maxTime)
      << ", \"max_samples\": " << s.maxSamples << ", \"warmup_time\": " << Number(s.warmupTime)
      << ", \"warmup_runs\": " << s.warmupRuns << ", \"time_limit\": " << Number(s.timeLimit)
      << ", \"growth\": " << kGrowth << ",\n \"corpora\": [";
    // Empty before the first element and a comma after it, since JSON allows no trailing comma;
    // the later lists reset it or use their own.
    const char* sep = "";
    for (const char* name : {"prose", "python"}) {
        const Corpus& c = FindCorpus(name);
        j << sep << "\n  {\"name\": " << Quoted(c.name) << ", \"sources\": " << Quoted(c.sources)
          << ", \"files\": " << c.files << ", \"bytes\": " << c.text.utf8.size()
          << ", \"units\": " << c.text.utf16.size() << ", \"fingerprint\": " << Quoted(c.fingerprint) << "}";
        sep = ",";
    }
    j << "]},\n\"engines\": [";
    sep = "";
    for (const CounterInfo& e : Counters()) {
        j << sep << "\n {\"name\": " << Quoted(e.name) << ", \"title\": " << Quoted(e.title) << "}";
        sep = ",";
    }
    j << "],\n\"rows\": [";
    sep = "";
    for (const Row& r : Rows()) {
        j << sep << "\n {\"name\": " << Quoted(r.name) << ", \"section\": " << Quoted(r.section)
          << ", \"title\": " << Quoted(r.title) << ", \"corpus\": " << Quoted(r.corpus) << ", \"chars\": " << r.chars
          << ", \"ignore_case\": " << (r.search.ignoreCase ? "true" : "false")
          << ", \"lines\": " << (r.model == Model::Lines ? "true" : "false") << ", \"engines\": [";
        const char* esep = "";
        for (const std::string& e : r.engines) {
            j << esep << Quoted(e);
            esep = ", ";
        }
        j << "]}";
        sep = ",";
    }
    j << "],\n\"results\": [";
    sep = "";
    for (const Result& r : results) {
        const Measurement& m = r.m;
        j << sep << "\n {\"row\": " << Quoted(r.row->name) << ", \"engine\": " << Quoted(r.engine->name)
          << ", \"scale\": " << r.scale;
        if (m.error.empty())
            j << ", \"count\": " << m.count << ", \"compile_seconds\": " << Number(m.compileSeconds)
              << ", \"seconds\": " << Number(m.seconds) << ", \"samples\": " << m.samples;
        else
            j << ", \"error\": " << Quoted(m.error) << ", \"timed_out\": " << (m.timedOut ? "true" : "false");
        // A differing count has both error and expected set: it takes the error branch above,
        // which leaves out the times, and gets its count here, so count is never written twice.
        if (r.expected) j << ", \"count\": " << m.count << ", \"expected\": " << *r.expected;
        j << "}";
        sep = ",";
    }
    j << "]\n}\n";
    std::ofstream(path) << j.str();
}

}  // namespace

// The try covers the whole body, so a bad option, a malformed --filter expression or an unknown
// engine ends in a message and status 1.
int main(int argc, char** argv) try {
    const Options o = Parse(argc, argv);
    const std::regex filter(o.filter);
    std::vector<Result> results;
    for (const Row& row : Rows()) {
        for (int scale : {1, kGrowth}) {
            if (scale != 1 && !row.grows) continue;
            // Starts empty for each row and scale, since counts compare only on the same text.
            std::optional<Result> reference;
            for (const std::string& name : row.engines) {
                const std::string key = row.name + "/" + name + "/" + std::to_string(scale) + "x";
                // An engine that is filtered out can't become the reference either, so a narrow
                // filter may change which count the others are held to.
                if (!std::regex_search(key, filter)) continue;
                if (o.list) {
                    std::printf("%s\n", key.c_str());
                    continue;
                }
                Result r{&row, &Engine(name), scale, Measure(Engine(name), row, RowText(row, scale), o.sampling), {}};
                if (r.m.error.empty()) {
                    if (!reference) {
                        reference = r;
                    } else if (r.m.count != reference->m.count) {
                        // Setting the error as well makes Describe print the difference in place
                        // of times. If regexp counts 120 and re2 118, re2 gets expected 120 and
                        // the error "counts 118, not 120 as regexp".
                        r.expected = reference->m.count;
                        r.m.error = "counts " + std::to_string(r.m.count) + ", not " +
                                    std::to_string(reference->m.count) + " as " + reference->engine->name;
                    }
                }
                std::fprintf(stderr, "%-40s %s\n", key.c_str(), Describe(r.m).c_str());
                results.push_back(r);
            }
        }
    }
    if (!o.out.empty() && !o.list) WriteJson(o.out, o, results);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "regexp_rebar: %s\n", e.what());
    return 1;
}
