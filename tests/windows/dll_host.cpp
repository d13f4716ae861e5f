// The loading host: a self-checking program that loads the library the way a
// Windows host does (by file name, every export resolved by its plain name;
// on Linux through dlopen) and runs the end-to-end cases through it, with the
// shared test callbacks of tests/support/host_callbacks.h. Built with the
// cross compiler it runs under Wine; natively it checks the same cases
// against libregexp.so.
//   dll_host LIBRARY            runs every case; ends with "N passed, N failed"
//   dll_host LIBRARY --throw    lets malloc throw inside RE_NewPattern, which
//                               must terminate a host whose DLL has its own
//                               unwinder
// Exceptions thrown by host callbacks are expected to reach the library's
// frames only where REGEXP_HOST_CALLBACKS_MAY_THROW is defined.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "compile/limits.h"
#include "host_callbacks.h"
#include "hostile_cases.h"
#include "loaded_library.h"
#include "match_cases.h"
#include "pattern_error_cases.h"
#include "stack_probe.h"

using host::Host;
using host::LogLine;
using host::RString;
using host::W;

namespace {

LoadedLibrary re;
Host &h = Host::Get();
int passed = 0;
int failed = 0;
std::string currentCase;

std::string Show(const std::string &s) { return "\"" + s + "\""; }
std::string Show(const RString &s) { return "\"" + host::Utf8(s) + "\""; }
std::string Show(const LogLine &line) {
    std::ostringstream out;
    out << line;
    return out.str();
}
template <typename T>
std::string Show(const std::vector<T> &items) {
    std::string out = "[";
    for (const T &item : items)
        out += (out.size() > 1 ? ", " : "") + Show(item);
    return out + "]";
}
template <typename T>
std::string Show(const T &value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

void Report(bool ok, const std::string &what, const char *file, int line) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("FAILED [%s] %s:%d: %s\n", currentCase.c_str(), file, line, what.c_str());
}

template <typename A, typename B>
void ReportEq(const A &actual, const B &expected, const char *text, const char *file, int line) {
    bool ok = actual == expected;
    Report(ok, ok ? "" : std::string(text) + ": got " + Show(actual) + ", expected " + Show(expected),
           file, line);
}

#define CHECK(cond) Report((cond), #cond, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected) \
    ReportEq((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)

const LogLine NoMemory{RE_LOG_INTERNAL, REE_NOMEMORY, "Cannot REALLOC() enough memory!\n"};

// A fresh session: the recorder is cleared after RE_Init's own trace lines.
void Begin() {
    h.Reset();
    RE_CALLBACKS table = h.Callbacks();
    CHECK_EQ(re.Init(&table), REE_OK);
    h.log.clear();
}

// Ends the session; every block the library took must have come back, each
// exactly once, and no reserved callback may have been called.
void End() {
    CHECK_EQ(h.badFrees, 0L);
    CHECK_EQ(h.reservedCalls, 0L);
    h.Reset();
    CHECK_EQ(re.Close(), REE_OK);
    CHECK_EQ(h.LiveBlocks(), 0u);
    CHECK_EQ(h.badFrees, 0L);
}

// Compiles, matches once and expands a template; "" when any step fails.
RString MatchAndReplace(const RString &pattern, const RString &text, const RString &templ) {
    RE_PATTERN *p = re.NewPattern(pattern.c_str());
    if (!p)
        return RString();
    RString result;
    if (re.Match(p, text.c_str()) == REE_MATCH) {
        RE_WCHAR *expansion = re.Replace(p, templ.c_str());
        if (expansion)
            result = expansion;
        CHECK_EQ(re.FreeReplacement(expansion), REE_OK);
    }
    CHECK_EQ(re.DeletePattern(p), REE_OK);
    return result;
}

void CallingConvention() {
#if defined(REGEXP_HAVE_STACK_PROBE)
    // The probe itself tells the two conventions apart.
    struct Probed {
        static int __cdecl Cdecl(int, int) { return 0; }
        static int __attribute__((stdcall)) Stdcall(int, int) { return 0; }
    };
    CHECK_EQ(StackDelta(reinterpret_cast<const void *>(&Probed::Cdecl), nullptr, nullptr), 0);
    CHECK_EQ(StackDelta(reinterpret_cast<const void *>(&Probed::Stdcall), nullptr, nullptr), 8);
    // Before RE_Init, null arguments make every export return at once.
    struct Export {
        const char *name;
        const void *address;
    };
    const Export exports[] = {
#define REGEXP_EXPORT_ENTRY(name) {"RE_" #name, reinterpret_cast<const void *>(re.name)},
        REGEXP_EXPORTS(REGEXP_EXPORT_ENTRY)
#undef REGEXP_EXPORT_ENTRY
    };
    for (const Export &e : exports)
        ReportEq(StackDelta(e.address, nullptr, nullptr), 0, e.name, __FILE__, __LINE__);
#endif
}

void Session() {
    h.Reset();
    CHECK_EQ(re.NewPattern(RE_TEXT("a")), static_cast<RE_PATTERN *>(nullptr));
    CHECK_EQ(re.GetLastError(), REE_NULLCALLBACK);
    CHECK_EQ(re.Close(), REE_NULLCALLBACK);
    CHECK_EQ(re.Init(nullptr), REE_NULLARG);
    RE_CALLBACKS table = h.Callbacks();
    table.foldcase = nullptr;
    CHECK_EQ(re.Init(&table), REE_BADPARAM);
    CHECK_EQ(re.GetLastError(), REE_NULLCALLBACK);
    CHECK(h.log.empty());

    table = h.Callbacks();
    CHECK_EQ(re.Init(&table), REE_OK);
    CHECK_EQ(h.log, (std::vector<LogLine>{{RE_LOG_TRACE, REE_OK, "Function RE_Close entered"},
                                          {RE_LOG_TRACE, REE_OK, "Function RE_Init entered"}}));
    CHECK_EQ(re.SetOptions(0x80000000u), 0u);
    CHECK_EQ(re.SetOptions(0), 0x80000000u);
    End();
    h.log.clear();
    CHECK_EQ(re.Close(), REE_NULLCALLBACK);
    CHECK(h.log.empty());
}

// The shared end-to-end table of tests/match: the result code and the
// expansion of each case's template (the capture offsets are checked there).
void MatchTable() {
    using namespace match_cases;
    for (const MatchCase &c : kCases) {
        currentCase = "match table: " + host::Utf8(W(c.pattern)) + " on " + host::Utf8(W(c.text));
        Begin();
        re.SetOptions(c.options & kExact ? RE_OPT_EXACTMATCH : 0);
        RE_PATTERN *p = re.NewPattern(W(c.pattern).c_str());
        re.SetOptions(c.options & kIgnoreCase ? RE_OPT_IGNORECASE : 0);
        CHECK(p != nullptr);
        bool matches = std::strncmp(c.groups, "match", 5) == 0;
        CHECK_EQ(re.Match(p, W(c.text).c_str()), matches ? REE_MATCH : REE_NOMATCH);
        CHECK_EQ(re.GetLastError(), REE_OK);
        RE_WCHAR *expansion = re.Replace(p, W(c.templ).c_str());
        if (matches) {
            CHECK_EQ(expansion ? RString(expansion) : RString(), W(c.replacement));
        } else {
            CHECK(expansion == nullptr);
            CHECK_EQ(re.GetLastError(), REE_NOMATCH);
        }
        CHECK_EQ(re.FreeReplacement(expansion), REE_OK);
        CHECK_EQ(re.DeletePattern(p), REE_OK);
        re.SetOptions(0);
        CHECK(h.Reports().empty());
        End();
    }
}

// The shared table of tests/compile: every pattern error with its code and
// its one report.
void PatternErrors() {
    for (const pattern_error_cases::BadPattern &c : pattern_error_cases::PatternErrors()) {
        currentCase = "pattern errors: " + host::Utf8(W(c.pattern));
        Begin();
        CHECK(re.NewPattern(W(c.pattern).c_str()) == nullptr);
        CHECK_EQ(re.GetLastError(), c.code);
        CHECK_EQ(h.Reports(), (std::vector<LogLine>{{RE_LOG_ERROR, c.code, c.message}}));
        CHECK(h.dump.empty());
        End();
    }
}

void Dump() {
    Begin();
    RE_PATTERN *p = re.NewPattern(RE_TEXT("a|b"));
    CHECK_EQ(h.dump, std::string("Automaton flags: Default\t  Start Node: 06\n\n"
                                 "Node: 01,  Next: 00,  Min. Target Length: 1,  Type: CCharNode\n"
                                 "\tValue: 'a'\n"
                                 "Node: 02,  Next: 00,  Min. Target Length: 0,  Type: CJoinNode\n"
                                 "Node: 03,  Next: 00,  Min. Target Length: 1,  Type: CCharNode\n"
                                 "\tValue: 'b'\n"
                                 "Node: 04,  Next: 01,  Min. Target Length: 1,  Type: CForkNode\n"
                                 "\tAlternate branch: 03\tFork Type: LOOP_NONE\n"
                                 "Node: 05,  Next: 06,  Min. Target Length: 2,  Type: CAnyNode\n"
                                 "Node: 06,  Next: 04,  Min. Target Length: 1,  Type: CForkNode\n"
                                 "\tAlternate branch: 05\tFork Type: LOOP_ALT\n"));
    CHECK_EQ(re.DeletePattern(p), REE_OK);

    // Characters at or above 0x20 come through %C as 32-bit integers.
    h.dump.clear();
    p = re.NewPattern(RE_TEXT("\x00e9\x4e2d\tz"));
    CHECK(h.dump.find("Type: CLitsNode\n\tValue: \"\xc3\xa9\xe4\xb8\xad\\tz\"\n") != std::string::npos);
    CHECK_EQ(re.DeletePattern(p), REE_OK);
    End();
}

void IgnoreCase() {
    Begin();
    RE_PATTERN *p = re.NewPattern(RE_TEXT("(b+)"));
    CHECK_EQ(re.Match(p, RE_TEXT("aBbBc")), REE_MATCH);
    RE_WCHAR *sensitive = re.Replace(p, RE_TEXT("\\1"));
    CHECK_EQ(RString(sensitive ? sensitive : RE_TEXT("")), W(u"b"));
    CHECK_EQ(re.FreeReplacement(sensitive), REE_OK);
    CHECK_EQ(h.foldcaseCalls, 0L);

    re.SetOptions(RE_OPT_IGNORECASE);
    CHECK_EQ(re.Match(p, RE_TEXT("aBbBc")), REE_MATCH);
    RE_WCHAR *insensitive = re.Replace(p, RE_TEXT("\\1"));
    CHECK_EQ(RString(insensitive ? insensitive : RE_TEXT("")), W(u"BbB"));
    CHECK_EQ(re.FreeReplacement(insensitive), REE_OK);
    CHECK(h.foldcaseCalls > 0);
    re.SetOptions(0);
    CHECK_EQ(re.DeletePattern(p), REE_OK);
    End();
}

void Configuration() {
    Begin();
    CHECK_EQ(re.SetSpecialChars(RE_TEXT("^$\\.[-]*+?<>{}")), REE_BADPARAM);
    CHECK_EQ(h.Reports(), (std::vector<LogLine>{{RE_LOG_ERROR, REE_BADPARAM,
                                                 "Special character list is of wrong size!\n"}}));
    CHECK_EQ(re.SetSpecialChars(RE_TEXT("^$\\.[-]*+?<>{}|")), REE_OK);
    CHECK_EQ(MatchAndReplace(W(u"<a+>(b)"), W(u"xaaa(b)"), W(u"\\1")), W(u"aaa"));
    CHECK_EQ(re.SetSpecialChars(RE_TEXT("^$\\.[-]*+?(){}|")), REE_OK);
    CHECK_EQ(re.SetDigitChars(RE_TEXT("01")), REE_OK);
    CHECK_EQ(MatchAndReplace(W(u"(\\d+)"), W(u"2101"), W(u"\\1")), W(u"101"));
    CHECK_EQ(re.SetWordChars(nullptr), REE_NULLARG);
    End();
    // RE_Close put the classes back.
    Begin();
    CHECK_EQ(MatchAndReplace(W(u"(\\d+)"), W(u"x2101"), W(u"\\1")), W(u"2101"));
    End();
}

// Fails malloc at its 1st, 2nd, ... call during step until step completes;
// every failure must be REE_NOMEMORY with its one report, leaving at most
// kept blocks more than before (what the handle may hold on to until its
// next run). Returns the number of failing runs.
template <typename Step>
int FailEveryAllocation(const char *what, size_t kept, Step step) {
    size_t before = h.LiveBlocks();
    for (long n = 1;; ++n) {
        h.log.clear();
        h.mallocFault.FailAt(n);
        REE_RETCODE code = step();
        bool hit = !h.mallocFault.Armed();
        h.mallocFault.Disarm();
        if (!hit)
            return static_cast<int>(n - 1);
        currentCase = what;
        CHECK_EQ(code, REE_NOMEMORY);
        CHECK_EQ(re.GetLastError(), REE_NOMEMORY);
        CHECK_EQ(h.Reports(), std::vector<LogLine>{NoMemory});
        CHECK(h.LiveBlocks() <= before + kept);
    }
}

void OutOfMemory() {
    Begin();
    RE_PATTERN *p = nullptr;
    int compileFailures = FailEveryAllocation("out of memory: compile", 0, [&] {
        p = re.NewPattern(RE_TEXT("(a+)b|[cd]{2}"));
        return p ? REE_OK : re.GetLastError();
    });
    CHECK(compileFailures > 3);
    // The first run builds what the handle keeps for later runs (see
    // End for the release of all of it); after it, a failed run may leave
    // its copy of the text with the handle.
    CHECK_EQ(re.Match(p, RE_TEXT("xaaab")), REE_MATCH);
    int matchFailures = FailEveryAllocation("out of memory: match", 1, [&] {
        return re.Match(p, RE_TEXT("xaaab"));
    });
    CHECK(matchFailures >= 2);
    RE_WCHAR *expansion = nullptr;
    int replaceFailures = FailEveryAllocation("out of memory: replace", 0, [&] {
        expansion = re.Replace(p, RE_TEXT("<\\1>"));
        return expansion ? REE_OK : re.GetLastError();
    });
    CHECK_EQ(replaceFailures, 1);
    CHECK_EQ(RString(expansion ? expansion : RE_TEXT("")), W(u"<aaa>"));
    CHECK_EQ(re.FreeReplacement(expansion), REE_OK);
    CHECK_EQ(re.DeletePattern(p), REE_OK);
    End();
}

// Groups nested depth deep around one 'a'.
RString Nested(int depth) {
    return RString(depth, RE_WCHAR('(')) + RE_WCHAR('a') + RString(depth, RE_WCHAR(')'));
}

// The deepest nesting, and one level more, through the loaded library.
void NestingLimit() {
    Begin();
    CHECK_EQ(MatchAndReplace(Nested(kMaxGroupDepth), W(u"xa"), W(u"<\\1\\9>")), W(u"<aa>"));
    CHECK_EQ(re.GetLastError(), REE_OK);
    CHECK(re.NewPattern(Nested(kMaxGroupDepth + 1).c_str()) == nullptr);
    CHECK_EQ(re.GetLastError(), REE_NOMEMORY);
    CHECK_EQ(h.Reports(), std::vector<LogLine>{NoMemory});
    End();
}

// The hostile cases of tests/hostile (limits, huge inputs, NUL, surrogates,
// patterns exponential for backtrackers) on the same stack, without the dump
// callback, which huge automata would keep busy.
void HostileCases() {
    for (const hostile::HostileCase &c : hostile::HostileCases()) {
        currentCase = "hostile: " + c.name;
        Begin();
        RE_CALLBACKS table = h.Callbacks();
        table.dump = nullptr;
        CHECK_EQ(re.Init(&table), REE_OK);
        re.SetOptions(c.options);
        RE_PATTERN *p = re.NewPattern(W(c.pattern).c_str());
        CHECK_EQ(re.GetLastError(), c.compile);
        if (p) {
            CHECK_EQ(re.Match(p, W(c.text).c_str()), c.match);
            CHECK_EQ(re.DeletePattern(p), REE_OK);
        }
        re.SetOptions(0);
        End();
    }
}

// Lengths and starts that no text can have are refused before any work, by
// REX_Match and REX_MatchInto alike, and leave the latest match in place:
// the largest values, a length past the longest text, and a text whose end
// would pass the end of the address space (32-bit on the DLL).
void ImpossibleLengths() {
    Begin();
    RE_PATTERN *p = re.NewPattern(RE_TEXT("(a)"));
    REX_MATCHDATA *data = re.rex.NewMatchData(p);
    const RE_WCHAR *text = RE_TEXT("xxa");
    CHECK_EQ(re.rex.Match(p, text, 3, 0, 0), REE_MATCH);
    const RE_WCHAR *top = reinterpret_cast<const RE_WCHAR *>(UINTPTR_MAX - 3);  // never read
    const struct {
        const char *what;
        const RE_WCHAR *text;
        size_t length, start;
    } refusals[] = {
        {"the largest length and start", text, SIZE_MAX, SIZE_MAX},
        {"the largest length, start below it", text, SIZE_MAX, SIZE_MAX - 1},
        {"the largest length from 0", text, SIZE_MAX, 0},
        {"a length past the longest text", text, size_t(1) << 30, 0},
        {"a text past the end of the address space", top, 4, 0},
    };
    for (const auto &c : refusals) {
        currentCase = std::string("impossible lengths: ") + c.what;
        CHECK_EQ(re.rex.Match(p, c.text, c.length, c.start, 0), REE_BADPARAM);
        CHECK_EQ(re.rex.MatchInto(p, c.text, c.length, c.start, 0, data), REE_BADPARAM);
        CHECK_EQ(re.GetLastError(), REE_BADPARAM);
    }
    currentCase = "impossible lengths";
    RE_WCHAR *group = re.Replace(p, RE_TEXT("<\\1>"));
    CHECK_EQ(Show(group ? RString(group) : RString()), Show(RString(RE_TEXT("<a>"))));
    CHECK_EQ(re.FreeReplacement(group), REE_OK);
    CHECK_EQ(re.rex.DeleteMatchData(data), REE_OK);
    CHECK_EQ(re.DeletePattern(p), REE_OK);
    End();
}

#if defined(REGEXP_HOST_CALLBACKS_MAY_THROW)
void ThrowingCallbacks() {
    const LogLine unexpected{RE_LOG_INTERNAL, REE_INTERNAL, "unexpected exception"};
    Begin();
    h.dumpFault.ThrowAt(1);
    CHECK(re.NewPattern(RE_TEXT("a")) == nullptr);
    CHECK_EQ(re.GetLastError(), REE_INTERNAL);
    CHECK_EQ(h.Reports(), std::vector<LogLine>{unexpected});
    CHECK_EQ(h.LiveBlocks(), 0u);

    for (long n = 1;; ++n) {
        h.log.clear();
        h.mallocFault.ThrowAt(n);
        RE_PATTERN *p = re.NewPattern(RE_TEXT("(a+)b"));
        bool hit = !h.mallocFault.Armed();
        h.mallocFault.Disarm();
        if (!hit) {
            CHECK(p != nullptr);
            CHECK_EQ(re.DeletePattern(p), REE_OK);
            break;
        }
        CHECK(p == nullptr);
        CHECK_EQ(re.GetLastError(), REE_INTERNAL);
        CHECK_EQ(h.LiveBlocks(), 0u);
    }

    RE_PATTERN *p = re.NewPattern(RE_TEXT("(a+)b"));
    re.SetOptions(RE_OPT_IGNORECASE);
    h.foldcaseFault.ThrowAt(1);
    CHECK_EQ(re.Match(p, RE_TEXT("xAaab")), REE_INTERNAL);
    CHECK_EQ(re.GetLastError(), REE_INTERNAL);
    re.SetOptions(0);
    CHECK(re.Replace(p, RE_TEXT("\\1")) == nullptr);
    CHECK_EQ(re.GetLastError(), REE_NOMATCH);
    CHECK_EQ(re.DeletePattern(p), REE_OK);

    // A free that throws does not stop the release: every other block goes
    // back and the call fails. The host keeps the block whose free threw.
    p = re.NewPattern(RE_TEXT("(a+)b"));
    CHECK_EQ(re.Match(p, RE_TEXT("xaab")), REE_MATCH);
    h.freeFault.ThrowAt(1);
    CHECK_EQ(re.DeletePattern(p), REE_INTERNAL);
    CHECK_EQ(h.LiveBlocks(), 1u);
    for (const auto &block : h.live)
        std::free(block.first);
    h.live.clear();
    End();
}
#endif

// --throw: the first malloc inside RE_NewPattern throws. For a DLL with an
// unwinder of its own the exception cannot reach the library's frame and the
// process terminates; returning at all is a failure.
int ThrowOnce() {
    Begin();
    h.mallocFault.ThrowAt(1);
    RE_PATTERN *p = re.NewPattern(RE_TEXT("a"));
    std::printf("RE_NewPattern returned %p with last error %d\n", static_cast<void *>(p),
                static_cast<int>(re.GetLastError()));
    return 1;
}

struct Case {
    const char *name;
    void (*run)();
};

const Case cases[] = {
    {"calling convention", CallingConvention},
    {"session", Session},
    {"match table", MatchTable},
    {"pattern errors", PatternErrors},
    {"dump", Dump},
    {"ignore case", IgnoreCase},
    {"configuration", Configuration},
    {"out of memory", OutOfMemory},
    {"nesting limit", NestingLimit},
    {"hostile cases", HostileCases},
    {"impossible lengths", ImpossibleLengths},
#if defined(REGEXP_HOST_CALLBACKS_MAY_THROW)
    {"throwing callbacks", ThrowingCallbacks},
#endif
};

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LIBRARY [--throw]\n", argv[0]);
        return 2;
    }
    std::string problem = re.Load(argv[1]);
    if (!problem.empty()) {
        std::printf("%s\n0 passed, 1 failed\n", problem.c_str());
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[2], "--throw") == 0)
        return ThrowOnce();
    for (const Case &c : cases) {
        currentCase = c.name;
        int failedBefore = failed;
        c.run();
        std::printf("%s %s\n", failed == failedBefore ? "ok  " : "FAIL", c.name);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
