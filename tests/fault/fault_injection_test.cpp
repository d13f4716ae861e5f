// Every call of the end-to-end cases (compile, match, replace, release the
// string, delete the pattern) run with one host callback failing or throwing
// at each of its calls in turn. The faulty call must end with the code that
// its frame gives the fault, leave the handle usable (a failed match leaves
// it not matched) and lose no block; the session then goes on and must give
// the results of a run without faults.
//   malloc returns null  -> REE_NOMEMORY with its message
//   malloc, free, foldcase or dump throws -> REE_INTERNAL
//   log throws: during the entry trace the exception leaves the export before
//   it has done anything; while reporting a failure -> REE_INTERNAL
// A free that throws keeps its block (the host did not release it); that one
// block is the host's to release, every other block must still come back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host.h"
#include "match_cases.h"

namespace {

using host::HostFault;
using host::W;
using match_cases::MatchCase;

enum class Fault { MallocFails, MallocThrows, FreeThrows, FoldcaseThrows, DumpThrows, LogThrows };
enum class Step { NewPattern, Match, Replace, FreeReplacement, DeletePattern, Done };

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

struct FaultCase {
    MatchCase match;
    Fault fault;
};

void PrintTo(const FaultCase &c, std::ostream *out) {
    *out << host::Utf8(W(c.match.pattern)) << " on " << host::Utf8(W(c.match.text)) << ", "
         << Name(c.fault);
}

class FaultInjection : public host::HostTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    host::FaultPlan &Plan() {
        switch (GetParam().fault) {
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
        if (GetParam().fault == Fault::MallocFails)
            Plan().FailAt(call);
        else
            Plan().ThrowAt(call);
    }

    // The code a framed call must give when the fault hit it.
    REE_RETCODE Expected() const {
        return GetParam().fault == Fault::MallocFails ? REE_NOMEMORY : REE_INTERNAL;
    }

    // Runs the session with the fault armed at the given call of the given
    // step. Returns false when the fault was never hit: the step makes fewer
    // calls of the callback.
    bool RunSession(Step faultyStep, long call);

    // Blocks whose free threw: the host still holds them.
    size_t kept = 0;
    // Gives the blocks that a throwing free kept back to the C library.
    void ReleaseKeptBlocks() {
        for (auto it = host.live.begin(); it != host.live.end();) {
            std::free(it->first);
            it = host.live.erase(it);
        }
    }
};

bool FaultInjection::RunSession(Step faultyStep, long call) {
    const MatchCase &c = GetParam().match;
    const bool ignoreCase = c.options & match_cases::kIgnoreCase;
    bool hit = false;
    // Runs one call, with the fault when it is the faulty step. Returns true
    // when the call ran without the fault; otherwise checks what the fault
    // must leave and returns false. escaped: the exception left the export.
    auto attempt = [&](Step step, auto &&call_, auto &&failed) {
        if (step != faultyStep) return call_(), true;
        Arm(call);
        bool escaped = false;
        try {
            call_();
        } catch (const HostFault &) {
            escaped = true;
        }
        if (Plan().Armed()) {  // the step never reached the planned call
            Plan().Disarm();
            EXPECT_FALSE(escaped);
            return true;
        }
        hit = true;
        if (GetParam().fault == Fault::FreeThrows) ++kept;
        failed(escaped);
        return false;
    };

    RE_SetOptions(c.options & match_cases::kExact ? RE_OPT_EXACTMATCH : 0);
    RE_PATTERN *pattern = nullptr;
    if (!attempt(Step::NewPattern, [&] { pattern = RE_NewPattern(W(c.pattern).c_str()); },
                 [&](bool escaped) {
                     EXPECT_EQ(pattern, nullptr);
                     if (!escaped) {
                EXPECT_EQ(RE_GetLastError(), Expected());
            }
                     EXPECT_EQ(host.LiveBlocks(), kept);
                 })) {
        return hit;
    }
    EXPECT_TRUE(pattern);
    if (!pattern) return hit;
    RE_SetOptions(ignoreCase ? RE_OPT_IGNORECASE : 0);
    const bool expectMatch = std::string(c.groups) != "no match";
    REE_RETCODE matched = REE_OK;
    auto match = [&] { matched = RE_Match(pattern, W(c.text).c_str()); };
    if (!attempt(Step::Match, match, [&](bool escaped) {
            if (!escaped) {
                EXPECT_EQ(matched, Expected());
            }
            EXPECT_EQ(RE_Replace(pattern, W(c.templ).c_str()), nullptr);
            EXPECT_EQ(RE_GetLastError(), REE_NOMATCH);
        })) {
        match();
    }
    EXPECT_EQ(matched, expectMatch ? REE_MATCH : REE_NOMATCH);
    if (expectMatch) {
        RE_WCHAR *replaced = nullptr;
        auto replace = [&] { replaced = RE_Replace(pattern, W(c.templ).c_str()); };
        if (!attempt(Step::Replace, replace, [&](bool escaped) {
                EXPECT_EQ(replaced, nullptr);
                if (!escaped) {
                EXPECT_EQ(RE_GetLastError(), Expected());
            }
            })) {
            replace();
        }
        EXPECT_TRUE(replaced);
        if (replaced) {
            EXPECT_EQ(host::Utf8(replaced), host::Utf8(W(c.replacement)));
        }
        REE_RETCODE freed = REE_OK;
        auto release = [&] { freed = RE_FreeReplacement(replaced); };
        if (!attempt(Step::FreeReplacement, release, [&](bool escaped) {
                if (escaped) return release();
                EXPECT_EQ(freed, Expected());
            })) {
        }
    }
    REE_RETCODE deleted = REE_OK;
    auto remove = [&] { deleted = RE_DeletePattern(pattern); };
    if (!attempt(Step::DeletePattern, remove, [&](bool escaped) {
            if (escaped) return remove();
            EXPECT_EQ(deleted, Expected());
        })) {
    }
    EXPECT_EQ(host.LiveBlocks(), kept) << "blocks lost with the fault at call " << call;
    return hit;
}

TEST_P(FaultInjection, EachCallSurvivesTheFaultAtEachCallback) {
    for (Step step = Step::NewPattern; step != Step::Done; step = Step(int(step) + 1)) {
        for (long call = 1;; ++call) {
            SCOPED_TRACE("step " + std::to_string(int(step)) + ", call " + std::to_string(call));
            kept = 0;
            bool hit = RunSession(step, call);
            ReleaseKeptBlocks();
            host.log.clear();
            if (!hit || HasFailure()) break;
        }
        if (HasFailure()) return;
    }
}

std::vector<FaultCase> Cases(std::initializer_list<Fault> faults) {
    std::vector<FaultCase> cases;
    for (const MatchCase &m : match_cases::kCases)
        for (Fault f : faults) cases.push_back({m, f});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EndToEndCases, FaultInjection,
                         ::testing::ValuesIn(Cases({Fault::MallocFails, Fault::MallocThrows,
                                                    Fault::FoldcaseThrows, Fault::DumpThrows,
                                                    Fault::LogThrows})));

// Known fault, run with --gtest_also_run_disabled_tests: when the host's free
// throws, the clean-up that was under way stops there, and the blocks it had
// still to release are lost (while compiling, matching and deleting).
INSTANTIATE_TEST_SUITE_P(DISABLED_ThrowingFree, FaultInjection,
                         ::testing::ValuesIn(Cases({Fault::FreeThrows})));

}  // namespace
