// Fuzz target over the whole public interface. Control byte 0: bit 0 sets a
// special-character list, bit 1 the four class strings, bit 2 Ignore Case,
// bit 3 Exact Match, bit 4 leaves out the dump callback, bit 5 the log
// callback; bits 6-7 a fault: 1 malloc returns null, 2 a callback throws.
// Byte 1 picks the call of the faulting callback; byte 2 bits 0-1 pick the
// foldcase mapping, bits 2-3 the callback that throws (malloc, foldcase,
// dump, log). Fields (fuzz_input.h): special characters, word, digit, lower,
// upper (each when chosen), pattern, text, template.
// Each input runs without a fault first and records the outcome of every
// call. With a fault it runs again: every call must give the recorded
// outcome, except the one the fault hits, which must fail with the fault's
// code (and, for a match, leave the handle not matched) and give the recorded
// outcome when repeated. Aborts on a leaked or doubly released block, a code
// the call may not return, a last error or log line that disagrees with the
// result, a replacement block of the wrong size, or a match run allocating
// more than nodes x text length allows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "handle_internals.h"
#include "fuzz_foldcase.h"
#include "fuzz_input.h"
#include "host.h"
#include "regexp.h"

namespace {

using host::RString;

enum FaultKind { kNoFault = 0, kMallocFails = 1, kCallbackThrows = 2 };
enum Thrower { kThrowMalloc = 0, kThrowFoldcase = 1, kThrowDump = 2, kThrowLog = 3 };

// A match run on more than this many node positions is skipped: it would be
// slow but not wrong.
const size_t kMatchBudget = size_t(1) << 19;

[[noreturn]] void Fail(const std::string &what) {
    std::fprintf(stderr, "fuzz_api: %s\n", what.c_str());
    std::abort();
}

// Aborts with the message, which is composed only when the check fails.
#define REQUIRE(condition, message) \
    do {                            \
        if (!(condition))           \
            Fail(message);          \
    } while (0)

// What one call gave: its code (the last error for a pointer export), the
// replacement string it returned and the dump it wrote.
struct Outcome {
    int code = 0;
    RString text;
    std::string dump;
    bool operator==(const Outcome &o) const { return code == o.code && text == o.text && dump == o.dump; }
};

std::string Describe(const Outcome &o) {
    return "code " + std::to_string(o.code) + ", text \"" + host::Utf8(o.text) + "\"";
}

// The messages that may accompany each raised code.
bool MessageAllowed(int code, const std::string &m) {
    static const std::map<int, std::set<std::string>> messages = {
        {REE_NOMEMORY, {"Cannot REALLOC() enough memory!\n"}},
        {REE_BADPARAM, {"Special character list is of wrong size!\n"}},
        {REE_EMPTYPATTERN, {"empty regular expression"}},
        {REE_SETEXCLUSIVE, {"only inclusive predefined sets allowed within sets"}},
        {REE_BADRANGE, {"range crosses page", "start is over end"}},
        {REE_RANGEWITHSET, {"range with a predefined set"}},
        {REE_PAREN, {"Missing ')'", "superfluous parenthesis in regular expression"}},
        {REE_NOSETEND, {"no end of set (']') character"}},
        {REE_NOBRACE, {"Missing '}'"}},
        {REE_BADDIGIT, {"invalid digit"}},
        {REE_BADLIMIT, {"invalid upper limit"}},
        {REE_TRAILINGESCAPE, {"escape at end of string"}},
        {REE_BADHEX, {"illegal hexadecimal spec."}},
        {REE_EMPTYATOM, {"?, *, + or {} follows an empty atom"}},
        {REE_ILLEGAL, {"illegal regular expression"}},
    };
    if (code == REE_UNEXPECTED) {
        const std::string head = "Unexpected character: '", tail = "' found (missing escape?)";
        return m.size() > head.size() + tail.size() && m.compare(0, head.size(), head) == 0 &&
               m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
    }
    auto it = messages.find(code);
    return it != messages.end() && it->second.count(m);
}

const std::set<int> kPatternErrors = {REE_NOMEMORY,   REE_EMPTYPATTERN,   REE_SETEXCLUSIVE, REE_BADRANGE,
                                      REE_RANGEWITHSET, REE_PAREN,        REE_NOSETEND,     REE_NOBRACE,
                                      REE_BADDIGIT,   REE_BADLIMIT,       REE_TRAILINGESCAPE, REE_BADHEX,
                                      REE_EMPTYATOM,  REE_UNEXPECTED,     REE_ILLEGAL};

// Every directive of a dump format must be one of %d %02d %s %C %04X.
void CheckDumpFormats(size_t from) {
    const auto &formats = host::Host::Get().dumpFormats;
    for (size_t i = from; i < formats.size(); ++i) {
        const std::string &f = formats[i];
        for (size_t p = f.find('%'); p != std::string::npos; p = f.find('%', p + 1)) {
            bool known = false;
            for (const char *d : {"%d", "%02d", "%s", "%C", "%04X"})
                if (f.compare(p, std::strlen(d), d) == 0)
                    known = true;
            REQUIRE(known, "dump format with a directive outside the contract: " + f);
        }
    }
}

class Run {
public:
    // reference: the outcomes of the run without a fault; null for that run.
    Run(const uint8_t *data, size_t size, const std::vector<Outcome> *reference)
        : m_input(data, size, 3), m_reference(reference) {}

    bool Valid() const { return m_input.Valid(); }
    const std::vector<Outcome> &Outcomes() const { return m_outcomes; }
    // Calls of each callback after set-up, for choosing the faulting call.
    long mallocCalls = 0, foldcaseCalls = 0, dumpCalls = 0;
    std::vector<size_t> reportLines;  // log indexes of lines above the trace level

    void Execute(FaultKind fault, long faultAt) {
        host::Host &h = host::Host::Get();
        uint8_t flags = m_input.Control(0);
        m_hasLog = !(flags & 0x20);
        h.Reset();
        h.foldcaseMapping = FuzzFoldcase(m_input.Control(2));
        RE_SetOptions((flags & 0x4 ? RE_OPT_IGNORECASE : 0) | (flags & 0x8 ? RE_OPT_EXACTMATCH : 0));
        RE_CALLBACKS table = h.Callbacks();
        if (flags & 0x10)
            table.dump = nullptr;
        if (!m_hasLog)
            table.log = nullptr;
        REQUIRE(RE_Init(&table) == REE_OK, "RE_Init failed");
        REQUIRE(RE_SetSpecialChars(RE_TEXT("^$\\.[-]*+?(){}|")) == REE_OK, "default special characters refused");
        h.log.clear();
        ArmFault(fault, faultAt);

        if (flags & 0x1)
            SetSpecialChars(m_input.Next());
        if (flags & 0x2) {
            SetClass("RE_SetWordChars", RE_SetWordChars, m_input.Next());
            SetClass("RE_SetDigitChars", RE_SetDigitChars, m_input.Next());
            SetClass("RE_SetLowercaseChars", RE_SetLowercaseChars, m_input.Next());
            SetClass("RE_SetUppercaseChars", RE_SetUppercaseChars, m_input.Next());
        }
        RString pattern = m_input.Next(), text = m_input.Next(), templ = m_input.Next();
        RE_PATTERN *handle = NewPattern(pattern);
        if (handle)
            UsePattern(handle, text, templ);

        mallocCalls = h.mallocCalls;
        foldcaseCalls = h.foldcaseCalls;
        dumpCalls = static_cast<long>(h.dumpFormats.size());
        for (size_t i = 0; i < h.log.size(); ++i)
            if (h.log[i].level != RE_LOG_TRACE)
                reportLines.push_back(i);
        for (host::FaultPlan *plan : {&h.mallocFault, &h.foldcaseFault, &h.dumpFault, &h.logFault})
            plan->Disarm();
        REQUIRE(RE_Close() == REE_OK, "RE_Close failed");
        RE_SetOptions(0);
        REQUIRE(h.LiveBlocks() == 0, std::to_string(h.LiveBlocks()) + " blocks leaked");
        REQUIRE(h.badFrees == 0, "a block was released that was not live");
        REQUIRE(h.reservedCalls == 0, "a reserved callback was called");
    }

private:
    void ArmFault(FaultKind fault, long at) {
        host::Host &h = host::Host::Get();
        m_fault = fault == kMallocFails ? &h.mallocFault : nullptr;
        if (fault == kMallocFails)
            h.mallocFault.FailAt(at);
        if (fault == kCallbackThrows) {
            host::FaultPlan *plans[] = {&h.mallocFault, &h.foldcaseFault, &h.dumpFault, &h.logFault};
            m_fault = plans[(m_input.Control(2) >> 2) & 3];
            m_fault->ThrowAt(at);
        }
        m_faultCode = fault == kMallocFails ? REE_NOMEMORY : REE_INTERNAL;
    }

    // Runs one framed call and checks its log lines. Returns true when the
    // planned fault hit this call: it then failed with the fault's code.
    template <typename Call>
    bool Framed(const char *name, Call &&call, Outcome &out) {
        host::Host &h = host::Host::Get();
        size_t logFrom = h.log.size(), dumpFrom = h.dumpFormats.size();
        long mallocFrom = h.mallocCalls;
        bool armed = m_fault && m_fault->Armed();
        call(out);
        bool hit = armed && !m_fault->Armed();
        m_lastMallocs = h.mallocCalls - mallocFrom;
        CheckDumpFormats(dumpFrom);
        out.dump = h.dump.substr(m_dumpSeen);
        m_dumpSeen = h.dump.size();
        if (hit) {
            REQUIRE(out.code == m_faultCode,
                    std::string(name) + ": hit by the fault but gave " + Describe(out));
            return true;
        }
        // A null argument may be refused before the frame's trace.
        if (m_hasLog && out.code != REE_NULLARG) {
            host::LogLine trace{RE_LOG_TRACE, REE_OK, std::string("Function ") + name + " entered"};
            REQUIRE(logFrom < h.log.size() && h.log[logFrom] == trace, std::string(name) + ": no entry trace");
            std::vector<host::LogLine> reports;
            for (size_t i = logFrom + 1; i < h.log.size(); ++i)
                reports.push_back(h.log[i]);
            bool raised = out.code != REE_OK && out.code != REE_MATCH && out.code != REE_NOMATCH &&
                          out.code != REE_NULLARG;
            if (!raised) {
                REQUIRE(reports.empty(), std::string(name) + ": a report without a failure: " + reports[0].message);
            } else {
                REQUIRE(reports.size() == 1, std::string(name) + ": " + std::to_string(reports.size()) +
                                                 " reports for code " + std::to_string(out.code));
                int level = out.code == REE_NOMEMORY ? RE_LOG_INTERNAL : RE_LOG_ERROR;
                REQUIRE(reports[0].level == level && reports[0].code == out.code &&
                            MessageAllowed(out.code, reports[0].message),
                        std::string(name) + ": wrong report {" + std::to_string(reports[0].level) + ", " +
                            std::to_string(reports[0].code) + ", " + reports[0].message + "}");
            }
        }
        return false;
    }

    // Records the outcome in the reference run, compares it in a fault run.
    void Expect(const char *name, const Outcome &out) {
        if (!m_reference) {
            m_outcomes.push_back(out);
            return;
        }
        REQUIRE(m_next < m_reference->size(), std::string(name) + ": a call the reference did not make");
        const Outcome &ref = (*m_reference)[m_next++];
        REQUIRE(out == ref, std::string(name) + ": gave " + Describe(out) + " instead of " + Describe(ref));
    }

    // A call that may be hit by the fault: repeated once when it was.
    template <typename Call>
    Outcome Repeatable(const char *name, Call &&call) {
        Outcome out;
        if (Framed(name, call, out)) {
            if (m_onFaultHit)
                m_onFaultHit();
            out = Outcome();
            REQUIRE(!Framed(name, call, out), "the fault hit twice");
        }
        Expect(name, out);
        return out;
    }

    void SetSpecialChars(const RString &list) {
        Outcome out = Repeatable("RE_SetSpecialChars", [&](Outcome &o) { o.code = RE_SetSpecialChars(list.c_str()); });
        REQUIRE(out.code == (list.size() == 15 ? REE_OK : REE_BADPARAM),
                "RE_SetSpecialChars gave " + std::to_string(out.code) + " for a list of " +
                    std::to_string(list.size()));
    }

    void SetClass(const char *name, REE_RETCODE(RE_CALL *setter)(const RE_WCHAR *), const RString &chars) {
        Outcome out = Repeatable(name, [&](Outcome &o) { o.code = setter(chars.c_str()); });
        REQUIRE(out.code == REE_OK, std::string(name) + " gave " + std::to_string(out.code));
    }

    RE_PATTERN *NewPattern(const RString &pattern) {
        RE_PATTERN *handle = nullptr;
        Outcome out = Repeatable("RE_NewPattern", [&](Outcome &o) {
            handle = RE_NewPattern(pattern.c_str());
            o.code = RE_GetLastError();
            REQUIRE((handle != nullptr) == (o.code == REE_OK), "RE_NewPattern: handle and last error disagree");
        });
        REQUIRE(handle || kPatternErrors.count(out.code),
                "RE_NewPattern: code " + std::to_string(out.code) + " for \"" + host::Utf8(pattern) + "\"");
        return handle;
    }

    Outcome Match(RE_PATTERN *handle, const RString &text) {
        Outcome out = Repeatable("RE_Match", [&](Outcome &o) {
            // The library must copy the text: the host's string is gone
            // before the next call.
            RString copy = text;
            o.code = RE_Match(handle, copy.c_str());
            if (o.code == REE_MATCH || o.code == REE_NOMATCH)
                REQUIRE(RE_GetLastError() == REE_OK, "RE_Match: last error set by a run that did not fail");
            else
                REQUIRE(RE_GetLastError() == o.code, "RE_Match: last error disagrees with the result");
        });
        REQUIRE(out.code == REE_MATCH || out.code == REE_NOMATCH, "RE_Match gave " + std::to_string(out.code));
        // At most two blocks per node and position (a state and its pairs),
        // besides a fixed number for the run's own tables (those of both
        // comparison records, the first run under Ignore Case making the
        // exact one too) and the session's remembered fold (a block per 256
        // characters).
        size_t nodes = host::AutomatonOf(handle).m_nodes.GetCount();
        REQUIRE(m_lastMallocs <= 128 + 256 + 2 * long(nodes + 1) * long(text.size() + 2),
                "RE_Match: " + std::to_string(m_lastMallocs) + " allocations for " + std::to_string(nodes) +
                    " nodes and " + std::to_string(text.size()) + " characters");
        return out;
    }

    // Returns the replacement, which the caller frees; null on failure.
    RE_WCHAR *Replace(RE_PATTERN *handle, const RString &templ, Outcome &out) {
        RE_WCHAR *result = nullptr;
        out = Repeatable("RE_Replace", [&](Outcome &o) {
            result = RE_Replace(handle, templ.c_str());
            o.code = RE_GetLastError();
            REQUIRE((result != nullptr) == (o.code == REE_OK), "RE_Replace: result and last error disagree");
            if (result)
                o.text = result;
        });
        if (result) {
            auto it = host::Host::Get().live.find(reinterpret_cast<char *>(result) - 8);
            REQUIRE(it != host::Host::Get().live.end() && it->second == (out.text.size() + 1) * 2 + 8,
                    "RE_Replace: the result's block is not of the exact size");
        }
        REQUIRE(result || out.code == REE_NOMATCH, "RE_Replace gave " + std::to_string(out.code));
        return result;
    }

    void UsePattern(RE_PATTERN *handle, const RString &text, const RString &templ) {
        Outcome never, first, again, second;
        RE_WCHAR *none = Replace(handle, templ, never);
        REQUIRE(!none && never.code == REE_NOMATCH, "RE_Replace expanded against a pattern never matched");
        size_t nodes = host::AutomatonOf(handle).m_nodes.GetCount();
        std::vector<RE_WCHAR *> replacements;
        if (nodes * (text.size() + 1) <= kMatchBudget) {
            // A match that the fault made fail must leave the handle not
            // matched: RE_Replace then refuses.
            auto notMatched = [&] {
                host::Host &h = host::Host::Get();
                size_t logFrom = h.log.size();
                RE_WCHAR *r = RE_Replace(handle, templ.c_str());
                REQUIRE(!r && RE_GetLastError() == REE_NOMATCH, "RE_Replace expanded against a failed run");
                h.log.resize(logFrom);
            };
            m_onFaultHit = notMatched;
            Outcome run1 = Match(handle, text);
            m_onFaultHit = nullptr;
            replacements.push_back(Replace(handle, templ, first));
            REQUIRE((replacements.back() != nullptr) == (run1.code == REE_MATCH),
                    "RE_Replace after a run that gave " + std::to_string(run1.code) + ": " + Describe(first));
            Outcome nullRun = Repeatable("RE_Match", [&](Outcome &o) { o.code = RE_Match(handle, nullptr); });
            REQUIRE(nullRun.code == REE_NULLARG, "RE_Match with a null text gave " + std::to_string(nullRun.code));
            replacements.push_back(Replace(handle, templ, again));
            REQUIRE(again == first, "a null text changed the handle: " + Describe(again));
            m_onFaultHit = notMatched;
            Outcome run2 = Match(handle, text);
            m_onFaultHit = nullptr;
            REQUIRE(run2 == run1, "a second run on the same text gave " + Describe(run2));
            replacements.push_back(Replace(handle, templ, second));
            REQUIRE(second == first, "a second run gave another replacement: " + Describe(second));
        }
        RE_WCHAR *nullTemplate = RE_Replace(handle, nullptr);
        REQUIRE(!nullTemplate && RE_GetLastError() == REE_NULLARG, "RE_Replace with a null template");
        Outcome deleted = Repeatable("RE_DeletePattern", [&](Outcome &o) { o.code = RE_DeletePattern(handle); });
        REQUIRE(deleted.code == REE_OK, "RE_DeletePattern gave " + std::to_string(deleted.code));
        // Replacement strings outlive their pattern.
        for (RE_WCHAR *r : replacements) {
            Outcome freed = Repeatable("RE_FreeReplacement", [&](Outcome &o) { o.code = RE_FreeReplacement(r); });
            REQUIRE(freed.code == REE_OK, "RE_FreeReplacement gave " + std::to_string(freed.code));
        }
    }

    FuzzInput m_input;
    const std::vector<Outcome> *m_reference;
    std::vector<Outcome> m_outcomes;
    size_t m_next = 0;
    bool m_hasLog = true;
    host::FaultPlan *m_fault = nullptr;
    int m_faultCode = 0;
    long m_lastMallocs = 0;
    size_t m_dumpSeen = 0;
    std::function<void()> m_onFaultHit;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Run reference(data, size, nullptr);
    if (!reference.Valid())
        return 0;
    reference.Execute(kNoFault, 0);
    auto fault = static_cast<FaultKind>(data[0] >> 6);
    long calls = 0;
    if (fault == kMallocFails)
        calls = reference.mallocCalls;
    if (fault == kCallbackThrows) {
        switch ((data[2] >> 2) & 3) {
        case kThrowMalloc: calls = reference.mallocCalls; break;
        case kThrowFoldcase: calls = reference.foldcaseCalls; break;
        case kThrowDump: calls = reference.dumpCalls; break;
        case kThrowLog: calls = static_cast<long>(reference.reportLines.size()); break;
        }
    }
    if (calls == 0)
        return 0;
    long at = 1 + data[1] % calls;
    // A throwing log callback is aimed at a report: the entry trace stands
    // outside the frame's guarded part, so a throw there reaches the host.
    if (fault == kCallbackThrows && ((data[2] >> 2) & 3) == kThrowLog)
        at = static_cast<long>(reference.reportLines[at - 1]) + 1;
    Run faulted(data, size, &reference.Outcomes());
    faulted.Execute(fault, at);
    return 0;
}
