// Sessions of exported calls run with one host callback failing or throwing
// at each of its calls in turn: the end-to-end cases (compile, match,
// replace, release the string, delete the pattern), and a session that
// configures the syntax and the classes before it matches and closes.
// The call that the fault hits must end with the code that its frame gives
// the fault and leave everything usable: a failed match leaves the handle
// not matched, a failed setting leaves the old one. The call is then made
// again without the fault, and the session must end as it does without
// faults, with every block back.
//   malloc returns null  -> REE_NOMEMORY with its message
//   malloc, free, foldcase or dump throws -> REE_INTERNAL
//   log throws: during the entry trace the exception leaves the export before
//   it has done anything; while reporting a failure -> REE_INTERNAL
// A free that throws keeps its block (the host did not release it); that one
// block is the host's to release, every other block must still come back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host.h"
#include "match_cases.h"

namespace {

using host::HostFault;
using host::W;
using match_cases::MatchCase;

enum class Fault { MallocFails, MallocThrows, FreeThrows, FoldcaseThrows, DumpThrows, LogThrows };

const char *Name(Fault f) {
    switch (f) {
    case Fault::MallocFails: return "malloc fails";
    case Fault::MallocThrows: return "malloc throws";
    case Fault::FreeThrows: return "free throws";
    case Fault::FoldcaseThrows: return "foldcase throws";
    case Fault::DumpThrows: return "dump throws";
    case Fault::LogThrows: return "log throws";
    }
    return "";
}

// One exported call of a session.
struct Step {
    const char *name;
    std::function<REE_RETCODE()> call;  // the result, or the last error of a null pointer
    REE_RETCODE normal;                  // what it gives without a fault
    std::function<void()> afterFailure = [] {};  // checks what a failed call leaves
    bool again = true;  // made again after a failure (not for a release that got under way)
};

// A session: the steps, built anew for every run since they share state.
using Session = std::function<std::vector<Step>()>;

class FaultRunner : public host::HostTest {
protected:
    Fault fault = Fault::MallocFails;

    host::FaultPlan &Plan() {
        switch (fault) {
        case Fault::MallocFails:
        case Fault::MallocThrows: return host.mallocFault;
        case Fault::FreeThrows: return host.freeFault;
        case Fault::FoldcaseThrows: return host.foldcaseFault;
        case Fault::DumpThrows: return host.dumpFault;
        case Fault::LogThrows: return host.logFault;
        }
        return host.mallocFault;
    }

    void Arm(long call) {
        if (fault == Fault::MallocFails)
            Plan().FailAt(call);
        else
            Plan().ThrowAt(call);
    }

    // Runs the session with the fault at the given call of step faulty.
    // Returns false when that step makes fewer calls of the callback.
    bool Run(const Session &session, size_t faulty, long call) {
        std::vector<Step> steps = session();
        bool hit = false;
        size_t kept = 0;  // blocks whose free threw
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step &step = steps[i];
            SCOPED_TRACE(step.name);
            if (i != faulty) {
                EXPECT_EQ(step.call(), step.normal);
                continue;
            }
            Arm(call);
            bool escaped = false;
            REE_RETCODE code = REE_OK;
            try {
                code = step.call();
            } catch (const HostFault &) {
                escaped = true;
            }
            if (Plan().Armed()) {  // the step never reached the planned call
                Plan().Disarm();
                EXPECT_FALSE(escaped);
                EXPECT_EQ(code, step.normal);
                continue;
            }
            hit = true;
            if (fault == Fault::FreeThrows) ++kept;
            if (!escaped) {
                EXPECT_EQ(code, fault == Fault::MallocFails ? REE_NOMEMORY : REE_INTERNAL);
                step.afterFailure();
            }
            if (escaped || step.again) {
                EXPECT_EQ(step.call(), step.normal);
            }
        }
        // What the session remembered of foldcase goes with it.
        ReopenSession();
        EXPECT_EQ(host.LiveBlocks(), kept) << "blocks lost";
        for (auto it = host.live.begin(); it != host.live.end(); it = host.live.erase(it))
            std::free(it->first);  // give the kept blocks back to the C library
        host.log.clear();
        return hit;
    }

    // The call after call at which to put the fault. foldcase is asked for
    // a block of 256 characters at once (up to all 65536 in a session):
    // past the first four blocks, the fault goes to the last and the first
    // call of each block only, where a fill ends and the next begins.
    long NextCall(long call) const {
        if (fault != Fault::FoldcaseThrows || call < 4 * 256)
            return call + 1;
        return call % 256 == 0 ? call + 1 : call + 255;
    }

    void EachStepEachCall(const Session &session) {
        const size_t steps = session().size();
        for (size_t step = 0; step < steps && !HasFailure(); ++step) {
            for (long call = 1; !HasFailure(); call = NextCall(call)) {
                SCOPED_TRACE("fault in step " + std::to_string(step) + " at call " + std::to_string(call));
                if (!Run(session, step, call)) break;
            }
        }
    }
};

REE_RETCODE ResultOf(const void *pointer) { return pointer ? REE_OK : RE_GetLastError(); }

// The end-to-end session of one case of the match table.
Session EndToEnd(const MatchCase &c) {
    return [&c] {
        struct State {
            RE_PATTERN *pattern = nullptr;
            RE_WCHAR *replaced = nullptr;
        };
        auto s = std::make_shared<State>();
        const bool matches = std::string(c.groups) != "no match";
        std::vector<Step> steps;
        steps.push_back({"RE_NewPattern", [&c, s] {
                             RE_SetOptions(c.options & match_cases::kExact ? RE_OPT_EXACTMATCH : 0);
                             s->pattern = RE_NewPattern(W(c.pattern).c_str());
                             RE_SetOptions(c.options & match_cases::kIgnoreCase ? RE_OPT_IGNORECASE : 0);
                             return ResultOf(s->pattern);
                         },
                         REE_OK});
        steps.push_back({"RE_Match", [&c, s] { return RE_Match(s->pattern, W(c.text).c_str()); },
                         matches ? REE_MATCH : REE_NOMATCH, [&c, s] {
                             EXPECT_EQ(RE_Replace(s->pattern, W(c.templ).c_str()), nullptr);
                             EXPECT_EQ(RE_GetLastError(), REE_NOMATCH);
                         }});
        if (matches) {
            steps.push_back({"RE_Replace", [&c, s] {
                                 s->replaced = RE_Replace(s->pattern, W(c.templ).c_str());
                                 if (s->replaced) {
                                     EXPECT_EQ(host::Utf8(s->replaced), host::Utf8(W(c.replacement)));
                                 }
                                 return ResultOf(s->replaced);
                             },
                             REE_OK});
            steps.push_back({"RE_FreeReplacement", [s] { return RE_FreeReplacement(s->replaced); }, REE_OK,
                             [] {}, false});
        }
        steps.push_back({"RE_DeletePattern", [s] { return RE_DeletePattern(s->pattern); }, REE_OK, [] {}, false});
        return steps;
    };
}

// A session that moves the escape character to '#', sets the digit class
// twice (the second call releases the first copy) and the word class, runs a
// pattern that uses them under Ignore Case, and closes and opens the library
// again (which releases the class copies).
std::vector<Step> Configuring() {
    struct State {
        RE_PATTERN *pattern = nullptr;
        RE_WCHAR *replaced = nullptr;
    };
    auto s = std::make_shared<State>();
    return {
        {"RE_SetSpecialChars", [] { return RE_SetSpecialChars(W(u"^$#.[-]*+?(){}|").c_str()); }, REE_OK},
        {"RE_SetDigitChars", [] { return RE_SetDigitChars(W(u"01").c_str()); }, REE_OK},
        {"RE_SetDigitChars", [] { return RE_SetDigitChars(W(u"0123").c_str()); }, REE_OK},
        {"RE_SetWordChars", [] { return RE_SetWordChars(W(u"ab").c_str()); }, REE_OK},
        {"RE_NewPattern", [s] {
             RE_SetOptions(RE_OPT_IGNORECASE);
             s->pattern = RE_NewPattern(W(u"(#d+)#w\\").c_str());
             return ResultOf(s->pattern);
         },
         REE_OK},
        {"RE_Match", [s] { return RE_Match(s->pattern, W(u"x40123B\\").c_str()); }, REE_MATCH},
        {"RE_Replace", [s] {
             s->replaced = RE_Replace(s->pattern, W(u"<\\1>").c_str());
             if (s->replaced) {
                 EXPECT_EQ(host::Utf8(s->replaced), "<0123>");
             }
             return ResultOf(s->replaced);
         },
         REE_OK},
        {"RE_FreeReplacement", [s] { return RE_FreeReplacement(s->replaced); }, REE_OK, [] {}, false},
        {"RE_DeletePattern", [s] { return RE_DeletePattern(s->pattern); }, REE_OK, [] {}, false},
        {"RE_Close", [] { return RE_Close(); }, REE_OK, [] {}, false},
        {"RE_Init", [] {
             RE_CALLBACKS table = host::Host::Get().Callbacks();
             return RE_Init(&table);
         },
         REE_OK},
    };
}

struct FaultCase {
    const MatchCase *match;  // null: the configuring session
    Fault fault;
};

void PrintTo(const FaultCase &c, std::ostream *out) {
    if (c.match)
        *out << host::Utf8(W(c.match->pattern)) << " on " << host::Utf8(W(c.match->text));
    else
        *out << "configuring session";
    *out << ", " << Name(c.fault);
}

class FaultInjection : public FaultRunner, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultInjection, EachCallSurvivesTheFaultAtEachCallOfTheCallback) {
    fault = GetParam().fault;
    EachStepEachCall(GetParam().match ? EndToEnd(*GetParam().match) : Session(Configuring));
}

// Runs that make many states, deterministic ones included, and long texts,
// so that faults also hit the growth of the run's tables. (Only whether a
// case matches counts here; its groups show in the replacement.)
const MatchCase kLongerRuns[] = {
    {u"(a|b)*a(a|b){5}", u"abbabaabbbabababbbaaabababbbabbbbabbbbaaaabbbababbababbb", match_cases::kNone,
     "match", u"<\\1\\2>", u"<bb>"},
    {u"(x|y)*z", u"xyxyxyyyxxyxyxyxyyxyxyxxyyxyxyxyxyyxyxyxxyxyyx", match_cases::kNone, "no match"},
    {u"(|)(|)(|)(|)(|)(|)(|)(|)b", u"aaaaaaaab", match_cases::kIgnoreCase, "match", u"[\\8]", u"[]"},
    {u"([a-c]+?)(\\d+)$", u"abcabcabc12345", match_cases::kNone, "match", u"\\2-\\1", u"12345-abcabcabc"},
};

std::vector<FaultCase> Cases(std::initializer_list<Fault> faults) {
    std::vector<FaultCase> cases;
    for (Fault f : faults) cases.push_back({nullptr, f});
    for (const MatchCase &m : match_cases::kCases)
        for (Fault f : faults) cases.push_back({&m, f});
    for (const MatchCase &m : kLongerRuns)
        for (Fault f : faults) cases.push_back({&m, f});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sessions, FaultInjection,
                         ::testing::ValuesIn(Cases({Fault::MallocFails, Fault::MallocThrows,
                                                    Fault::FoldcaseThrows, Fault::DumpThrows,
                                                    Fault::LogThrows})));

// A throwing free: the releasing goes on past it, so only the block whose
// free threw stays with the host.
INSTANTIATE_TEST_SUITE_P(ThrowingFree, FaultInjection,
                         ::testing::ValuesIn(Cases({Fault::FreeThrows})));

}  // namespace
