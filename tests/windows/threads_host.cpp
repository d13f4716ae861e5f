// A host whose threads use the library at once, first each on handles of
// its own: compiling (some patterns fail), matching with RE_Match and
// REX_Match (Ignore Case as a call's flag too, so the fold table fills while
// threads read it), reading spans and expanding templates; then all on the
// same handles, never run before, each with match data of its own
// (REX_MatchInto), so that they build the handles' match programs at once.
// Every answer, the last error (with REX_ErrorMessage's text) and the error
// offset after each call, and the message logged for a failed compile must
// equal those of a single-threaded run, foldcase must be asked once a
// character, and every block must come back.
// Exits 1 on any difference. Runs natively (also under ThreadSanitizer) and,
// in a Windows build, against the DLL under Wine.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <thread>
#endif

#include "host_callbacks.h"
#include "regexp.h"

namespace {

using host::RString;
using host::WFromBytes;

// ---- The host's callbacks, safe to call from any thread ----

std::atomic<long> liveBlocks{0};
// The latest message at RE_LOG_ERROR or above, per thread. A plain array:
// under MinGW's posix threads the destructor of a thread_local runs after
// the runtime has freed its storage, when the thread ends.
thread_local char lastReport[256];

void RE_CALL Log(int level, REE_RETCODE, const char *message) {
    if (level >= RE_LOG_ERROR) std::snprintf(lastReport, sizeof lastReport, "%s", message);
}
void *RE_CALL Malloc(size_t size) {
    void *block = std::malloc(size);
    if (block) ++liveBlocks;
    return block;
}
void RE_CALL Free(void *block) {
    if (block) --liveBlocks;
    std::free(block);
}
void RE_CALL Reserved() {}
std::atomic<long> foldcaseCalls{0};
uint32_t RE_CALL Foldcase(uint32_t c) {
    ++foldcaseCalls;
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

const RE_CALLBACKS kCallbacks = {Log, Malloc, Free, Reserved, Reserved, Reserved, Foldcase, nullptr};

// ---- The work every thread does ----

const char *const kPatterns[] = {
    "(a+)(b*)c",   "x(y|z)*w",     "^(\\w+)@(\\w+)\\.com$", "[a-c]+(d)?",
    "(ab|a)(bc|c)", "a{2,4}(b)",    "ab)c",                   "[a",
    "(a|)*",        "q{3,1}",       "(\\d+)-(\\d+)",          "HELLO (w)orld",
};
const char *const kTexts[] = {
    "aaabbc", "xyzzyw", "joe@example.com", "abcd", "abc", "aaaab",
    "12-345 and 6-7", "hello world", "xw", "", "cab", "nothing here at all",
};

// What one pattern gives: its compile, and per text and mode a line of
// answers.
std::string Work(const char *source) {
    std::string out;
    RE_PATTERN *pattern = RE_NewPattern(WFromBytes(source).c_str());
    out += "compile " + std::to_string(RE_GetLastError()) + " at " +
           std::to_string(static_cast<long long>(REX_GetErrorOffset())) + ": " +
           REX_ErrorMessage(RE_GetLastError()) + "\n";
    if (!pattern) {
        out += std::string("report ") + lastReport + "\n";
        return out;
    }
    for (const char *text : kTexts) {
        RString wide = WFromBytes(text);
        for (uint32_t flags : {0u, uint32_t(REX_IGNORECASE)}) {
            REE_RETCODE code = flags ? REX_Match(pattern, wide.data(), wide.size(), 0, flags)
                                     : RE_Match(pattern, wide.c_str());
            out += std::to_string(code) + "/" + std::to_string(RE_GetLastError());
            if (code == REE_MATCH) {
                REX_SPAN spans[4];
                REX_GetSpans(pattern, spans, 4);
                for (const REX_SPAN &span : spans)
                    out += " " + std::to_string(static_cast<long long>(span.begin)) + "," +
                           std::to_string(static_cast<long long>(span.end));
                RE_WCHAR *replaced = RE_Replace(pattern, WFromBytes("<\\1|\\2>").c_str());
                out += " " + (replaced ? host::Utf8(replaced) : std::string("null"));
                RE_FreeReplacement(replaced);
            }
            out += "\n";
        }
    }
    RE_DeletePattern(pattern);
    return out;
}

std::string WorkAll() {
    std::string out;
    for (const char *source : kPatterns) out += Work(source);
    return out;
}

// What the shared handles give, matched into data of this thread's own.
std::string WorkShared(const std::vector<RE_PATTERN *> &patterns) {
    std::string out;
    REX_MATCHDATA *data = REX_NewMatchData(patterns.front());
    for (RE_PATTERN *pattern : patterns) {
        for (const char *text : kTexts) {
            RString wide = WFromBytes(text);
            for (uint32_t flags : {0u, uint32_t(REX_IGNORECASE), uint32_t(REX_PASTLINEFEEDS)}) {
                REE_RETCODE code = REX_MatchInto(pattern, wide.data(), wide.size(), 0, flags, data);
                out += std::to_string(code) + "/" + std::to_string(RE_GetLastError());
                if (code == REE_MATCH) {
                    REX_SPAN spans[4];
                    REX_GetMatchSpans(data, spans, 4);
                    for (const REX_SPAN &span : spans)
                        out += " " + std::to_string(static_cast<long long>(span.begin)) + "," +
                               std::to_string(static_cast<long long>(span.end));
                    RE_WCHAR *replaced = REX_ReplaceMatch(data, WFromBytes("<\\1|\\2>").c_str());
                    out += " " + (replaced ? host::Utf8(replaced) : std::string("null"));
                    RE_FreeReplacement(replaced);
                }
                out += "\n";
            }
        }
    }
    REX_DeleteMatchData(data);
    return out;
}

// The patterns that compile, each once.
std::vector<RE_PATTERN *> CompileAll() {
    std::vector<RE_PATTERN *> patterns;
    for (const char *source : kPatterns)
        if (RE_PATTERN *pattern = RE_NewPattern(WFromBytes(source).c_str())) patterns.push_back(pattern);
    return patterns;
}

void DeleteAll(const std::vector<RE_PATTERN *> &patterns) {
    for (RE_PATTERN *pattern : patterns) RE_DeletePattern(pattern);
}

// ---- Threads ----

struct Worker {
    const std::string *expected;
    int rounds;
    std::atomic<int> *differences;
    const std::vector<RE_PATTERN *> *shared;  // null: handles of the worker's own
};

void RunWorker(Worker *worker) {
    for (int round = 0; round < worker->rounds; ++round)
        if ((worker->shared ? WorkShared(*worker->shared) : WorkAll()) != *worker->expected) ++*worker->differences;
}

#if defined(_WIN32)
DWORD WINAPI ThreadEntry(LPVOID worker) {
    RunWorker(static_cast<Worker *>(worker));
    return 0;
}

void RunThreads(std::vector<Worker> &workers) {
    std::vector<HANDLE> threads;
    for (Worker &worker : workers) threads.push_back(CreateThread(nullptr, 0, ThreadEntry, &worker, 0, nullptr));
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}
#else
void RunThreads(std::vector<Worker> &workers) {
    std::vector<std::thread> threads;
    for (Worker &worker : workers) threads.emplace_back(RunWorker, &worker);
    for (std::thread &thread : threads) thread.join();
}
#endif

}  // namespace

int main(int argc, char **argv) {
    const int threadCount = argc > 1 ? std::atoi(argv[1]) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 100;
    if (RE_Init(&kCallbacks) != REE_OK) return 1;
    const std::string expected = WorkAll();
    // A new session empties the fold table, so the threads fill it at once;
    // each character is still folded once.
    RE_Init(&kCallbacks);
    foldcaseCalls = 0;
    std::atomic<int> differences{0};
    std::vector<Worker> workers(size_t(threadCount), Worker{&expected, rounds, &differences, nullptr});
    RunThreads(workers);
    std::printf("%d threads x %d rounds on handles of their own: %d rounds differ from the single-threaded run, "
                "%ld foldcase calls\n",
                threadCount, rounds, differences.load(), foldcaseCalls.load());
    if (foldcaseCalls.load() > 65536) ++differences;
    // Shared handles, in a new session: the threads make the handles' match
    // programs and Ignore Case records at once.
    RE_Init(&kCallbacks);
    const std::vector<RE_PATTERN *> once = CompileAll();
    const std::string expectedShared = WorkShared(once);
    DeleteAll(once);
    RE_Init(&kCallbacks);
    const std::vector<RE_PATTERN *> shared = CompileAll();
    std::atomic<int> sharedDifferences{0};
    std::vector<Worker> sharing(size_t(threadCount), Worker{&expectedShared, rounds, &sharedDifferences, &shared});
    RunThreads(sharing);
    DeleteAll(shared);
    RE_Close();
    std::printf("%d threads x %d rounds on shared handles: %d rounds differ from the single-threaded run, "
                "%ld blocks live\n",
                threadCount, rounds, sharedDifferences.load(), liveBlocks.load());
    differences += sharedDifferences.load();
    if (std::strstr(expected.c_str(), "report superfluous parenthesis") == nullptr) {
        std::printf("the single-threaded run lacks a pattern error's report:\n%s", expected.c_str());
        return 1;
    }
    return differences.load() == 0 && liveBlocks.load() == 0 ? 0 : 1;
}
