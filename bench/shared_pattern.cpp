// One compiled pattern searched by eight threads at once, beside eight
// patterns of their own: this library through the C interface (a handle per
// thread with REX_Match, one handle with match data per thread through
// REX_MatchInto), through the C++ layer (a Pattern per thread, one shared
// Pattern), and RE2 (an object per thread, one shared object). Each thread
// takes an eighth of two million address lines and reads the groups of each
// match. Prints one line per setup, "setup<TAB>best ms<TAB>matches", the best
// wall time of a few runs; bench/run.sh hands the lines to bench/report.py.
#include <re2/re2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "regexp.hpp"
#include "text.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRuns = 5;
constexpr std::size_t kLines = 2000000;
const char kPattern[] = "(\\w+)@(\\w+)\\.com";

// Counts the matches of lines [from, to) for one thread.
using Slice = std::function<std::size_t(std::size_t from, std::size_t to)>;

// Makes a thread's work: called on the thread, before the clock starts.
using Setup = std::function<Slice()>;

// The best wall time of kRuns runs of every thread over its slice, and the matches.
std::pair<double, std::size_t> Time(const Setup &setup) {
    double best = 1e300;
    std::size_t matches = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::atomic<std::size_t> total{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                Slice slice = setup();
                ++ready;
                while (!go) std::this_thread::yield();
                total += slice(kLines * t / kThreads, kLines * (t + 1) / kThreads);
            });
        while (ready != kThreads) std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        go = true;
        for (std::thread &thread : threads) thread.join();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        matches = total;
    }
    return {best, matches};
}

void Print(const char *setup, std::pair<double, std::size_t> figures) {
    std::printf("%s\t%.1f\t%zu\n", setup, figures.first, figures.second);
}

}  // namespace

int main() {
    std::vector<Text> lines;
    for (std::u16string &line : AddressLines(kLines, 7)) lines.push_back(MakeText(std::move(line)));
    regexp::Session session;
    const std::u16string pattern = FromAscii(kPattern);
    auto wide = [](const std::u16string &s) { return reinterpret_cast<const RE_WCHAR *>(s.c_str()); };

    // The C interface: REX_Match and REX_GetSpans on a handle of the thread's own.
    Print("C, a handle per thread", Time([&]() -> Slice {
              RE_PATTERN *handle = RE_NewPattern(wide(pattern));
              return [&lines, handle](std::size_t from, std::size_t to) {
                  std::size_t matches = 0;
                  REX_SPAN spans[3];
                  for (std::size_t i = from; i < to; ++i) {
                      const std::u16string &text = lines[i].utf16;
                      if (REX_Match(handle, reinterpret_cast<const RE_WCHAR *>(text.data()), text.size(), 0, 0) !=
                          REE_MATCH)
                          continue;
                      REX_GetSpans(handle, spans, 3);
                      ++matches;
                  }
                  RE_DeletePattern(handle);
                  return matches;
              };
          }));

    // One handle; each thread matches into match data of its own.
    RE_PATTERN *shared = RE_NewPattern(wide(pattern));
    Print("C, one handle, match data per thread", Time([&]() -> Slice {
              REX_MATCHDATA *data = REX_NewMatchData(shared);
              return [&lines, shared, data](std::size_t from, std::size_t to) {
                  std::size_t matches = 0;
                  REX_SPAN spans[3];
                  for (std::size_t i = from; i < to; ++i) {
                      const std::u16string &text = lines[i].utf16;
                      if (REX_MatchInto(shared, reinterpret_cast<const RE_WCHAR *>(text.data()), text.size(), 0, 0,
                                        data) != REE_MATCH)
                          continue;
                      REX_GetMatchSpans(data, spans, 3);
                      ++matches;
                  }
                  REX_DeleteMatchData(data);
                  return matches;
              };
          }));
    RE_DeletePattern(shared);

    // The C++ layer: find, which reads the groups.
    auto finds = [&lines](const regexp::Pattern &pattern, std::size_t from, std::size_t to) {
        std::size_t matches = 0;
        for (std::size_t i = from; i < to; ++i) matches += static_cast<bool>(pattern.find(lines[i].utf16));
        return matches;
    };
    Print("C++, a Pattern per thread", Time([&]() -> Slice {
              auto mine = std::make_shared<regexp::Pattern>(session.compile(pattern));
              return [&finds, mine](std::size_t from, std::size_t to) { return finds(*mine, from, to); };
          }));
    const regexp::Pattern sharedPattern = session.compile(pattern);
    Print("C++, one Pattern", Time([&]() -> Slice {
              return [&](std::size_t from, std::size_t to) { return finds(sharedPattern, from, to); };
          }));

    // RE2 on the UTF-8 lines, with both groups.
    auto matches = [&lines](const RE2 &re, std::size_t from, std::size_t to) {
        std::size_t count = 0;
        re2::StringPiece groups[3];
        for (std::size_t i = from; i < to; ++i)
            count += re.Match(lines[i].utf8, 0, lines[i].utf8.size(), RE2::UNANCHORED, groups, 3);
        return count;
    };
    Print("RE2, an object per thread", Time([&]() -> Slice {
              auto mine = std::make_shared<RE2>(kPattern);
              return [&matches, mine](std::size_t from, std::size_t to) { return matches(*mine, from, to); };
          }));
    const RE2 sharedRe2(kPattern);
    Print("RE2, one object", Time([&]() -> Slice {
              return [&](std::size_t from, std::size_t to) { return matches(sharedRe2, from, to); };
          }));
    return 0;
}
