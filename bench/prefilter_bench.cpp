// The literal searchers of src/prefilter, each kind on each instruction set
// the processor runs, beside a naive loop (every literal tried at every
// position), this library's search of the same literals as a pattern (its
// start finder for one literal, its engines for an alternation) and RE2's.
// Each row counts every occurrence in 1 MiB of text, as an iteration of Find
// from one past each occurrence does; the library and RE2 search once, so
// they run only on rows whose literals do not occur (a search to the end,
// past line feeds).
// Two corpora: the fixtures' pseudo-English prose and the licence texts of
// /usr/share/common-licenses. Then the time of Build for each row's
// literals, and a last row that builds the automaton of 100,000 words and
// searches 10,000 characters with it.
// Run: build/bench/prefilter_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <re2/re2.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "prefilter/literal_searcher.h"
#include "regexp.h"
#include "regexp_casefold.hpp"
#include "regexp_host.h"
#include "text.h"

namespace {

constexpr size_t kCorpusChars = 1 << 20;

struct Corpus {
    std::string name;
    std::u16string text;
};

// The licence files, one after another, ASCII kept and other bytes as '?',
// repeated to kCorpusChars; empty when the folder is missing.
std::u16string Licences() {
    const std::string folder = "/usr/share/common-licenses/";
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::u16string all;
    for (const std::string& name : names) {
        std::ifstream in(folder + name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (unsigned char c : bytes) all += c < 0x80 ? char16_t(c) : u'?';
    }
    if (all.empty()) return all;
    std::u16string text;
    while (text.size() < kCorpusChars) text += all;
    text.resize(kCorpusChars);
    return text;
}

char16_t Fold(char16_t c) { return regexp::fold_case(c); }

// The first occurrence from `from` on, every literal tried at every position.
size_t NaiveFind(const std::vector<std::u16string>& literals, bool ignoreCase, const std::u16string& text,
                 size_t from) {
    for (size_t p = from; p < text.size(); ++p)
        for (const std::u16string& literal : literals) {
            if (literal.size() > text.size() - p) continue;
            size_t k = 0;
            if (ignoreCase)
                while (k < literal.size() && Fold(text[p + k]) == Fold(literal[k])) ++k;
            else
                while (k < literal.size() && text[p + k] == literal[k]) ++k;
            if (k == literal.size()) return p;
        }
    return CLiteralSearcher::kNotFound;
}

template <typename Find>
size_t CountOccurrences(Find find) {
    size_t count = 0;
    for (size_t at = find(0); at != CLiteralSearcher::kNotFound; at = find(at + 1)) ++count;
    return count;
}

struct Row {
    std::string name;
    std::vector<std::u16string> literals;
    bool ignoreCase;
};

std::vector<std::u16string> Split(const std::string& alternation) {
    std::vector<std::u16string> words;
    std::stringstream in(alternation);
    for (std::string word; std::getline(in, word, '|');) words.push_back(FromAscii(word));
    return words;
}

std::vector<Row> Rows() {
    std::vector<std::u16string> five;
    for (int i = 0; i < 5; ++i) five.push_back(FromAscii(kPlantedWords[i]));
    return {
        {"one literal", {u"Sherlock"}, false},
        {"one literal, Ignore Case", {u"sherLOCK"}, true},
        {"one literal of common letters", {u"tenement"}, false},
        {"5 words", five, false},
        {"5 words, Ignore Case", five, true},
        {"50 words", Split(WordAlternation(50, 11)), false},
        {"50 words, Ignore Case", Split(WordAlternation(50, 11)), true},
        {"64 words", Split(WordAlternation(64, 12)), false},
        {"500 words", Split(WordAlternation(500, 13)), false},
    };
}

std::string Alternation(const std::vector<std::u16string>& literals) {
    std::string pattern;
    for (const std::u16string& literal : literals) pattern += (pattern.empty() ? "" : "|") + ToUtf8(literal);
    return pattern;
}

struct Variant {
    SearcherKind kind;
    Isa isa;
    const char* name;
};

const Variant kVariants[] = {
    {SearcherKind::PAIR, Isa::SCALAR, "pair/scalar"},     {SearcherKind::PAIR, Isa::SSE2, "pair/sse2"},
    {SearcherKind::PAIR, Isa::AVX2, "pair/avx2"},         {SearcherKind::TEDDY, Isa::SCALAR, "teddy/scalar"},
    {SearcherKind::TEDDY, Isa::SSSE3, "teddy/ssse3"},     {SearcherKind::TEDDY, Isa::AVX2, "teddy/avx2"},
    {SearcherKind::AHO_CORASICK, Isa::SCALAR, "aho-corasick"},
};

std::vector<LiteralRef> Refs(const std::vector<std::u16string>& literals) {
    std::vector<LiteralRef> refs;
    for (const std::u16string& literal : literals) refs.push_back({literal.data(), uint32_t(literal.size())});
    return refs;
}

// Every benchmark of one row on one corpus. Each engine's count is checked
// against the naive one before it is timed.
void RegisterRow(const Row& row, const std::shared_ptr<Corpus>& corpus) {
    const std::string prefix = corpus->name + "/" + row.name + "/";
    const auto literals = std::make_shared<std::vector<std::u16string>>(row.literals);
    const bool ignoreCase = row.ignoreCase;
    const size_t expected = CountOccurrences(
        [&](size_t from) { return NaiveFind(*literals, ignoreCase, corpus->text, from); });
    auto timed = [corpus](benchmark::State& state, size_t count, auto run) {
        for (auto _ : state) {
            // The text might be written between runs: no run is hoisted.
            benchmark::ClobberMemory();
            if (run() != count) {
                state.SkipWithError("wrong count");
                return;
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus->text.size()));
        state.counters["occurrences"] = double(count);
    };
    benchmark::RegisterBenchmark((prefix + "naive").c_str(), [=](benchmark::State& state) {
        timed(state, expected, [&] {
            return CountOccurrences([&](size_t from) { return NaiveFind(*literals, ignoreCase, corpus->text, from); });
        });
    });
    for (const Variant& variant : kVariants) {
        if (!CLiteralSearcher::Has(variant.kind, variant.isa) || !CpuRuns(variant.isa)) continue;
        auto searcher = std::make_shared<CLiteralSearcher>();
        const std::vector<LiteralRef> refs = Refs(*literals);
        if (!searcher->BuildAs(variant.kind, variant.isa, refs.data(), uint32_t(refs.size()), ignoreCase)) continue;
        benchmark::RegisterBenchmark((prefix + variant.name).c_str(), [=](benchmark::State& state) {
            const std::u16string& text = corpus->text;
            timed(state, expected, [&] {
                return CountOccurrences([&](size_t from) { return searcher->Find(text.data(), from, text.size(), nullptr); });
            });
        });
    }
    if (expected != 0) return;
    // A search to the end of the text, by this library and by RE2.
    const std::u16string pattern = FromAscii(Alternation(*literals));
    benchmark::RegisterBenchmark((prefix + "library").c_str(), [=](benchmark::State& state) {
        RE_PATTERN* handle = RE_NewPattern(pattern.c_str());
        const uint32_t flags = REX_PASTLINEFEEDS | (ignoreCase ? REX_IGNORECASE : 0u);
        const std::u16string& text = corpus->text;
        timed(state, 0, [&] {
            return REX_Match(handle, text.data(), text.size(), 0, flags) == REE_MATCH ? size_t(1) : size_t(0);
        });
        RE_DeletePattern(handle);
    });
    const auto utf8 = std::make_shared<std::string>(ToUtf8(corpus->text));
    RE2::Options options;
    options.set_case_sensitive(!ignoreCase);
    const auto re2 = std::make_shared<RE2>(Alternation(*literals), options);
    benchmark::RegisterBenchmark((prefix + "re2").c_str(), [=](benchmark::State& state) {
        timed(state, 0, [&] { return RE2::PartialMatch(*utf8, *re2) ? size_t(1) : size_t(0); });
    });
}

// What Build takes for each row's literals, with the kind it chooses.
void RegisterBuilds() {
    for (const Row& row : Rows()) {
        const auto literals = std::make_shared<std::vector<std::u16string>>(row.literals);
        const bool ignoreCase = row.ignoreCase;
        benchmark::RegisterBenchmark(("build/" + row.name).c_str(), [=](benchmark::State& state) {
            const std::vector<LiteralRef> refs = Refs(*literals);
            for (auto _ : state) {
                CLiteralSearcher searcher;
                searcher.Build(refs.data(), uint32_t(refs.size()), ignoreCase);
                benchmark::DoNotOptimize(searcher.Built());
            }
        })->Unit(benchmark::kMicrosecond);
    }
}

// 100,000 distinct words against 10,000 characters: the automaton's build,
// its search, and both.
void RegisterLargeSet() {
    const auto words = std::make_shared<std::vector<std::u16string>>(Split(WordAlternation(100000, 21)));
    const auto text = std::make_shared<std::u16string>(Prose(10000, 22));
    auto build = [words](CLiteralSearcher& searcher) {
        const std::vector<LiteralRef> refs = Refs(*words);
        searcher.Build(refs.data(), uint32_t(refs.size()), false);
    };
    benchmark::RegisterBenchmark("100,000 words/build", [=](benchmark::State& state) {
        for (auto _ : state) {
            CLiteralSearcher searcher;
            build(searcher);
        }
    })->Unit(benchmark::kMillisecond);
    auto searcher = std::make_shared<CLiteralSearcher>();
    build(*searcher);
    benchmark::RegisterBenchmark("100,000 words/search 10,000 characters", [=](benchmark::State& state) {
        size_t count = 0;
        for (auto _ : state)
            count = CountOccurrences([&](size_t from) { return searcher->Find(text->data(), from, text->size(), nullptr); });
        state.counters["occurrences"] = double(count);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("100,000 words/build and search", [=](benchmark::State& state) {
        for (auto _ : state) {
            CLiteralSearcher built;
            build(built);
            benchmark::DoNotOptimize(built.Find(text->data(), 0, text->size(), nullptr));
        }
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    InitRegexpHost();
    std::vector<std::shared_ptr<Corpus>> corpora = {
        std::make_shared<Corpus>(Corpus{"prose", Prose(kCorpusChars, 1)})};
    std::u16string licences = Licences();
    if (!licences.empty()) corpora.push_back(std::make_shared<Corpus>(Corpus{"licences", std::move(licences)}));
    for (const auto& corpus : corpora)
        for (const Row& row : Rows()) RegisterRow(row, corpus);
    RegisterBuilds();
    RegisterLargeSet();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
