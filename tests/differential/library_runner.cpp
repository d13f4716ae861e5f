// Library runs for the differential tests; see library_runner.h.
#include "library_runner.h"


namespace differential {

// Drives the library through its public calls and turns what comes back into reference::Result, so
// that both sides of a case can be compared and printed in one form. A handle made by
// CompileInLibrary goes through one of the two match functions, and only REE_MATCH leads on to
// ReadResult. The syntax, the options word and the host's log outlive a call, so each run sets the
// options before matching and empties the log after it.
const char16_t kAllGroupsTemplate[] = u"\\1|\\2|\\3|\\4|\\5|\\6|\\7|\\8|\\9";

host::PatternPtr CompileInLibrary(std::u16string_view pattern, const reference::Syntax &syntax,
                                  REE_RETCODE &code, std::string &message) {
    host::Host &h = host::Host::Get();
    // The setters take no handle, so they must come before RE_NewPattern for the pattern to be
    // read in this syntax.
    EXPECT_EQ(RE_SetSpecialChars(host::W(syntax.specials).c_str()), REE_OK);
    EXPECT_EQ(RE_SetWordChars(host::W(syntax.word).c_str()), REE_OK);
    EXPECT_EQ(RE_SetDigitChars(host::W(syntax.digit).c_str()), REE_OK);
    EXPECT_EQ(RE_SetLowercaseChars(host::W(syntax.lower).c_str()), REE_OK);
    EXPECT_EQ(RE_SetUppercaseChars(host::W(syntax.upper).c_str()), REE_OK);
    RE_SetOptions(syntax.exactMatch ? RE_OPT_EXACTMATCH : 0);
    // Drops whatever the setters logged, so that the loop below sees the lines of this compile
    // only.
    h.log.clear();
    host::PatternPtr handle(RE_NewPattern(host::W(pattern).c_str()));
    code = RE_GetLastError();
    message.clear();
    // The last line above trace level wins; message stays empty if there is none.
    for (const host::LogLine &line : h.log)
        if (line.level != RE_LOG_TRACE) message = line.message;
    h.log.clear();
    return handle;
}

namespace {

// The groups and the whole match of the handle's latest successful run; one
// span more than the pattern has groups, which must come back unset.
reference::Result ReadResult(RE_PATTERN *pattern) {
    const int groups = REX_GroupCount(pattern);
    // Slot 0 is the whole match, so 2 groups need 4 spans and spans[3] is the extra one. Filling
    // with 0 rather than REX_UNSET makes the checks below fail if the call leaves that slot
    // untouched.
    std::vector<REX_SPAN> spans(size_t(groups) + 2, REX_SPAN{0, 0});
    EXPECT_EQ(REX_GetSpans(pattern, spans.data(), groups + 2), REE_OK);
    EXPECT_EQ(spans.back().begin, REX_UNSET);
    EXPECT_EQ(spans.back().end, REX_UNSET);
    auto offset = [](size_t at) { return at == REX_UNSET ? -1L : long(at); };
    reference::Result result;
    result.outcome = reference::Result::Match;
    result.whole = {offset(spans[0].begin), offset(spans[0].end)};
    for (int g = 1; g <= groups; ++g)
        result.groups.push_back({offset(spans[size_t(g)].begin), offset(spans[size_t(g)].end)});
    return result;
}

}  // namespace

reference::Result MatchInLibrary(RE_PATTERN *pattern, std::u16string_view text, bool ignoreCase,
                                 REE_RETCODE &code, Engine engine) {
    // Replaces the word set for the compile, so RE_OPT_EXACTMATCH is not on during the run.
    RE_SetOptions(ignoreCase ? RE_OPT_IGNORECASE : 0);
    code = host::MatchWith(engine, pattern, host::W(text).c_str());
    host::Host::Get().log.clear();
    // Errors give the same default Result as a failed match; code tells them apart.
    return code == REE_MATCH ? ReadResult(pattern) : reference::Result{};
}

reference::Result MatchRequestInLibrary(RE_PATTERN *pattern, std::u16string_view text, size_t from,
                                        bool ignoreCase, bool pastLineFeeds, Engine engine) {
    RE_SetOptions(0);
    const uint32_t flags = (ignoreCase ? REX_IGNORECASE : 0) | (pastLineFeeds ? REX_PASTLINEFEEDS : 0);
    const REE_RETCODE code = host::MatchWith(engine, pattern, text, from, flags);
    host::Host::Get().log.clear();
    return code == REE_MATCH ? ReadResult(pattern) : reference::Result{};
}

std::string WholeDisagreement(const reference::Result &got, const reference::Result &want) {
    // A differing outcome is not reported here: unless got is a match, the answer is empty
    // whatever want holds.
    if (got.outcome != reference::Result::Match || got.whole.begin < 0 || got.whole == want.whole)
        return "";
    return "whole match [" + std::to_string(got.whole.begin) + "," + std::to_string(got.whole.end) +
           ") instead of [" + std::to_string(want.whole.begin) + "," + std::to_string(want.whole.end) + ")";
}

std::string Describe(const reference::Result &result, std::u16string_view text) {
    if (result.outcome == reference::Result::TooLong) return "gave up";
    if (result.outcome == reference::Result::NoMatch) return "no match";
    std::string out = "match";
    for (const reference::Capture &c : result.groups) {
        if (c.begin < 0 || c.end < 0) {
            out += " -";
            // A group with one end set shows both numbers: 3 and -1 give " -(half 3,-1)".
            if (c.begin >= 0 || c.end >= 0) out += "(half " + std::to_string(c.begin) + "," +
                                                   std::to_string(c.end) + ")";
            continue;
        }
        out += " [" + std::to_string(c.begin) + "," + std::to_string(c.end) + ")'" +
               host::Utf8(host::W(text.substr(size_t(c.begin), size_t(c.end - c.begin)))) + "'";
    }
    return out;
}

std::u16string ExpectedReplacement(const reference::Result &result, std::u16string_view text) {
    std::u16string out;
    // Nine fields whatever the group count: "a" in group 1 and the rest unset give "a||||||||".
    for (size_t g = 0; g < 9; ++g) {
        if (g > 0) out += u'|';
        if (g < result.groups.size() && result.groups[g].begin >= 0)
            out += text.substr(size_t(result.groups[g].begin),
                               size_t(result.groups[g].end - result.groups[g].begin));
    }
    return out;
}

}  // namespace differential
