// Prints which of this library's engines answered the searches of each
// workload, one line "name<TAB>summary" per workload that searches, for
// report.py, each workload under its own Ignore Case. It reads the engine
// that answered from the handle's results, so it links the internal static
// library, which exists in builds with tests on Linux.
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "match/pattern.h"
#include "regexp.h"
#include "regexp_host.h"
#include "workloads.h"

namespace {

// The DFA's no counts as a screen, as the page says.
std::string Answerer(RE_PATTERN* handle, REE_RETCODE rc) {
    switch (reinterpret_cast<const CPattern*>(handle)->m_own.result.m_answeredBy) {
    case Engine::BITSET:
        return "bitset backtracker";
    case Engine::SPARSE:
        return "sparse backtracker";
    case Engine::BREADTH_FIRST:
        return "breadth-first matcher";
    case Engine::DFA:
        return rc == REE_MATCH ? "DFA" : "screen";
    case Engine::LITERALS:
        return "literal searcher";
    case Engine::SCREEN:
    case Engine::AUTOMATIC:
        break;
    }
    return "screen";
}

// "bitset backtracker", or "DFA 71%, screen 29%" when several answered.
std::string Summary(const std::map<std::string, std::size_t>& counts, std::size_t total) {
    std::vector<std::pair<std::size_t, std::string>> byCount;
    for (const auto& [name, count] : counts) byCount.emplace_back(count, name);
    std::sort(byCount.rbegin(), byCount.rend());
    if (byCount.size() == 1) return byCount.front().second;
    std::string out;
    for (const auto& [count, name] : byCount) {
        if (!out.empty()) out += ", ";
        out += name + " " + std::to_string((100 * count + total / 2) / total) + "%";
    }
    return out;
}

}  // namespace

int main() {
    InitRegexpHost();
    for (const Workload& w : Workloads()) {
        if (w.kind == Kind::Compile) continue;
        RE_SetOptions(w.ignoreCase ? RE_OPT_IGNORECASE : 0u);
        RE_PATTERN* handle = RE_NewPattern(FromAscii(w.pattern).c_str());
        if (!handle) throw std::runtime_error("RE_NewPattern failed for " + w.pattern);
        std::map<std::string, std::size_t> counts;
        for (const Text& text : *w.texts) {
            const REE_RETCODE rc = RE_Match(handle, text.utf16.c_str());
            ++counts[Answerer(handle, rc)];
        }
        RE_DeletePattern(handle);
        std::printf("%s\t%s\n", w.name.c_str(), Summary(counts, w.texts->size()).c_str());
    }
    return 0;
}
