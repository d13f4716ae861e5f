// Differential fuzz target: every engine of the library (through
// tests/differential's library runner) against the reference backtracking
// matcher of tests/reference. Control byte 0: bit 0 Ignore Case, bit 1 Exact
// Match, bit 2 a special-character list, bit 3 the four class strings, bits
// 4-5 the foldcase mapping (fuzz_foldcase.h), the same for both.
// Fields (fuzz_input.h): special characters, word, digit, lower, upper (each
// when chosen), pattern, text. Both compile the pattern: the same error code
// and message, or both succeed; then each engine matches the text: the
// reference's answer and the same position of every group and of the whole
// match, or, where the reference cannot finish within its step budget, the
// automatic choice's.
// Any disagreement aborts and prints every answer. Skipped: patterns the
// library refuses for its size limits (the reference has none).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_foldcase.h"
#include "fuzz_input.h"
#include "host.h"
#include "library_runner.h"
#include "reference_matcher.h"
#include "reference_parser.h"
#include "regexp.h"

namespace {

using host::RString;

// Longer patterns and texts add little and make the backtracker slow.
const size_t kMaxPatternLength = 64;
const size_t kMaxTextLength = 200;
// The reference stops after this many steps, and patterns whose numbers
// multiply to more than kMaxCopies (bounds, nested or not, that make tens of
// thousands of nodes) are skipped: both slow the fuzzer down without being
// more likely to disagree.
const size_t kReferenceSteps = 20000;
const uint64_t kMaxCopies = 4000;

bool ManyCopies(const RString &pattern) {
    uint64_t product = 1, number = 0;
    for (RE_WCHAR c : pattern) {
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            if (number > kMaxCopies)
                return true;
            continue;
        }
        if (number > 1 && (product *= number) > kMaxCopies)
            return true;
        number = 0;
    }
    return number > 1 && product * number > kMaxCopies;
}

[[noreturn]] void Disagree(const RString &pattern, const RString &text, const std::string &what) {
    std::fprintf(stderr, "fuzz_differential: pattern \"%s\", text \"%s\": %s\n", host::Utf8(pattern).c_str(),
                 host::Utf8(text).c_str(), what.c_str());
    std::abort();
}

std::u16string U16(const RString &s) {
    return std::u16string(s.begin(), s.end());
}

// The message of the error the library logged while compiling.
std::string LoggedError() {
    for (const host::LogLine &line : host::Host::Get().log)
        if (line.level != RE_LOG_TRACE)
            return line.message;
    return "(nothing logged)";
}

// Matches with every engine; each must give the reference's answer, or the
// automatic choice's where the reference gave up. The report names the
// engine that answered each run (the required-character screen or the DFA
// where they answered before any other engine ran).
void CompareEngines(RE_PATTERN *handle, const RString &pattern, const RString &text, bool ignoreCase,
                    const reference::Result &want) {
    const std::u16string subject = U16(text);
    std::string expected = differential::Describe(want, subject), report = "reference: " + expected;
    bool agree = true;
    for (Engine engine : differential::kEngines) {
        REE_RETCODE code;
        reference::Result got = differential::MatchInLibrary(handle, subject, ignoreCase, code, engine);
        std::string answer = code == REE_MATCH || code == REE_NOMATCH ? differential::Describe(got, subject)
                                                                      : "code " + std::to_string(code);
        if (want.outcome == reference::Result::TooLong && engine == Engine::AUTOMATIC)
            expected = answer;
        agree = agree && answer == expected;
        // The whole match's span too (read with REX_GetSpans), where the reference has it.
        if (want.outcome == reference::Result::Match)
            if (std::string whole = differential::WholeDisagreement(got, want); !whole.empty())
                agree = false, answer += " with the " + whole;
        report += std::string("; forced ") + differential::EngineName(engine) + ", answered by " +
                  differential::EngineName(host::AnsweredBy(handle)) +
                  ": " + answer;
    }
    if (!agree)
        Disagree(pattern, text, report);
}

void Compare(FuzzInput &input) {
    uint8_t flags = input.Control(0);
    reference::Syntax syntax;
    syntax.exactMatch = flags & 0x2;
    if (flags & 0x4) {
        RString list = input.Next();
        if (RE_SetSpecialChars(list.c_str()) == REE_OK)
            syntax.specials = U16(list);
    }
    if (flags & 0x8) {
        RString word = input.Next(), digit = input.Next(), lower = input.Next(), upper = input.Next();
        if (RE_SetWordChars(word.c_str()) != REE_OK || RE_SetDigitChars(digit.c_str()) != REE_OK ||
            RE_SetLowercaseChars(lower.c_str()) != REE_OK || RE_SetUppercaseChars(upper.c_str()) != REE_OK)
            std::abort();
        syntax.word = U16(word), syntax.digit = U16(digit), syntax.lower = U16(lower), syntax.upper = U16(upper);
    }
    RString pattern = input.Next(), text = input.Next();
    if (pattern.size() > kMaxPatternLength || text.size() > kMaxTextLength || ManyCopies(pattern))
        return;

    host::Host::Get().log.clear();
    reference::Pattern expected = reference::ParseReference(U16(pattern), syntax);
    RE_PATTERN *handle = RE_NewPattern(pattern.c_str());
    REE_RETCODE code = RE_GetLastError();
    // A size limit can stop the library before it reaches a later error.
    if (!handle && code == REE_NOMEMORY)
        return;
    if (code != expected.error)
        Disagree(pattern, text, "compiles with code " + std::to_string(code) + ", the reference with " +
                                    std::to_string(expected.error) + " (" + expected.message + ")");
    if (!handle) {
        if (LoggedError() != expected.message)
            Disagree(pattern, text, "message \"" + LoggedError() + "\", the reference \"" + expected.message + "\"");
        return;
    }

    reference::Fold fold;
    if (flags & 0x1)
        fold = FuzzFoldcase(flags >> 4);
    reference::Result want = reference::MatchReference(expected, U16(text), fold, kReferenceSteps);
    CompareEngines(handle, pattern, text, flags & 0x1, want);
    RE_DeletePattern(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzInput input(data, size, 1);
    if (!input.Valid())
        return 0;
    host::Host &h = host::Host::Get();
    h.Reset();
    h.foldcaseMapping = FuzzFoldcase(data[0] >> 4);
    RE_SetOptions((data[0] & 0x1 ? RE_OPT_IGNORECASE : 0) | (data[0] & 0x2 ? RE_OPT_EXACTMATCH : 0));
    RE_CALLBACKS table = h.Callbacks();
    table.dump = nullptr;
    if (RE_Init(&table) != REE_OK || RE_SetSpecialChars(RE_TEXT("^$\\.[-]*+?(){}|")) != REE_OK)
        std::abort();
    Compare(input);
    RE_Close();
    RE_SetOptions(0);
    if (h.LiveBlocks() != 0 || h.badFrees != 0)
        std::abort();
    return 0;
}
