// Workload table and fixture sizes (see workloads.h).
#include "workloads.h"

#include <algorithm>

#include "fixtures.h"

namespace {

// Builds the fixed table of benchmark cases: each entry joins a pattern to the texts it runs on
// and to the kind of measurement. The table is made once, on the first request, and then handed
// out by reference. Entries are appended in the order in which they are reported, and cases on the
// same input share one immutable text list through a shared pointer. A case that is also measured
// without regard to case is appended as a pair, the plain one first.
constexpr std::size_t kLineChars = 1 << 19;  // 1 MiB of UTF-16 text
constexpr std::size_t kShortLines = 100000;
// Every prose text below uses this seed, whatever its length.
constexpr std::uint64_t kProseSeed = 20261222;
constexpr std::uint64_t kLinesSeed = 4711;
constexpr std::uint64_t kWordsSeed = 1234;
constexpr std::uint64_t kAddressSeed = 2718;
constexpr std::uint64_t kLettersSeed = 31415;
constexpr std::size_t kSpanChars = 150000;
constexpr std::size_t kLateChars = 10000;

// Wraps a single text as a one-element list, so that single-text and per-line workloads have the
// same type. Shared ownership lets copies of a workload point at the same fixture.
std::shared_ptr<const std::vector<Text>> One(std::u16string text) {
    return std::make_shared<const std::vector<Text>>(std::vector<Text>{MakeText(std::move(text))});
}

// Counts every '(' as a capturing group, so "(\w+)@(\w+)\.com" gives 2. An escaped parenthesis,
// one inside a class or a non-capturing group would be counted too, so patterns in this table must
// not use them.
int CountGroups(const std::string& pattern) {
    return static_cast<int>(std::count(pattern.begin(), pattern.end(), '('));
}

Workload Make(std::string name, std::string section, std::string title, std::string pattern, Kind kind,
              std::shared_ptr<const std::vector<Text>> texts, std::string templ = "") {
    // Counted before the return statement, which moves the pattern away.
    int groups = CountGroups(pattern);
    // Positional initialisation: the values must stay in the order of Workload's fields. The last
    // one is ignoreCase, which only PushWithIgnoreCase turns on.
    return {std::move(name), std::move(section), std::move(title), std::move(pattern), std::move(templ),
            kind,            std::move(texts),   groups,           false};
}

// Adds the workload, then its Ignore Case twin on the same texts.
void PushWithIgnoreCase(std::vector<Workload>& w, Workload plain) {
    // Copied before plain is moved from. The copy takes the pointer to the texts, not the texts
    // themselves.
    Workload caseless = plain;
    caseless.name += kIgnoreCaseSuffix;
    caseless.title += ", Ignore Case";
    caseless.ignoreCase = true;
    w.push_back(std::move(plain));
    w.push_back(std::move(caseless));
}

std::vector<Workload> Build() {
    std::vector<Workload> w;
    const std::u16string prose = Prose(kLineChars, kProseSeed);

    // Where a text has a match, it is 200 characters before the end, so that
    // every engine scans the whole line.
    w.push_back(Make("literal_absent", "text", "literal 'Holmes', absent", "Holmes", Kind::Search, One(prose)));
    PushWithIgnoreCase(w, Make("literal_end", "text", "literal 'Holmes', near the end", "Holmes", Kind::Search,
                     One(PlantNearEnd(prose, "Holmes"))));
    // The planted word is the last of the five alternatives, so an engine that tries them in order
    // fails four before it matches.
    PushWithIgnoreCase(w, Make("alternation", "text", "'Sherlock|Watson|Irene|Moriarty|Lestrade', near the end",
                     "Sherlock|Watson|Irene|Moriarty|Lestrade", Kind::Search,
                     One(PlantNearEnd(prose, "Lestrade"))));
    PushWithIgnoreCase(w, Make("classes", "text", "'[a-zA-Z]+ing', near the end", "[a-zA-Z]+ing", Kind::Search,
                     One(PlantNearEnd(prose, "morning"))));

    // A loop that runs over the whole text before its final character.
    w.push_back(Make("class_star_letters", "long", "'[a-z]*X' on 150,000 letters then 'X'", "[a-z]*X",
                     Kind::Search, One(Letters(kSpanChars, kLettersSeed) + u"X")));
    // Unlike 'X' after [a-z]*, the final ';' is itself in [^,], so a greedy loop takes it as well
    // and has to give one character back.
    w.push_back(Make("negated_star_prose", "long", "'[^,]*;' on 150,000 characters without ',' or ';', then ';'",
                     "[^,]*;", Kind::Search, One(Blank(Prose(kSpanChars, kProseSeed), u",;") + u";")));
    // The group's dot-star runs to the end of the line and backs off to the
    // 'z' planted 200 characters before it.
    for (std::size_t n : {12500, 50000, 100000}) {
        std::string ns = std::to_string(n);
        w.push_back(Make("dot_star_group_" + ns, "long", "'(a.*z)' on a line of " + ns + " characters", "(a.*z)",
                         Kind::Search, One(PlantNearEnd(Prose(n, kProseSeed), "zebra"))));
    }
    const std::string address = "(\\w+)@(\\w+)\\.com";
    // Kept in a variable because the two "held" workloads on this line use it again.
    const std::u16string lateLine = PlantNearEnd(Prose(kLateChars, kProseSeed), "holmes@baker.com");
    w.push_back(Make("address_late", "long", "'(\\w+)@(\\w+)\\.com', near the end of 10,000 characters", address,
                     Kind::Search, One(lateLine)));

    std::vector<Text> lines;
    for (auto& line : DateLines(kShortLines, kLinesSeed)) lines.push_back(MakeText(std::move(line)));
    auto shortLines = std::make_shared<const std::vector<Text>>(std::move(lines));
    const std::string dates = "(\\d+)-(\\d+)-(\\d+)";
    w.push_back(Make("captures", "calls", "'(\\d+)-(\\d+)-(\\d+)', one search per line", dates,
                     Kind::Lines, shortLines));
    // The template reverses the groups: a line with 2024-05-17 gives 17/05/2024.
    w.push_back(Make("replace", "calls",
                     "the same, and one replacement '\\3/\\2/\\1' per matching line", dates,
                     Kind::ReplaceLines, shortLines, "\\3/\\2/\\1"));
    std::vector<Text> addressTexts;
    for (auto& line : AddressLines(kShortLines, kAddressSeed)) addressTexts.push_back(MakeText(std::move(line)));
    auto addressLines = std::make_shared<const std::vector<Text>>(std::move(addressTexts));
    PushWithIgnoreCase(w, Make("address_lines", "calls", "'(\\w+)@(\\w+)\\.com', one search per line of words", address,
                     Kind::Lines, addressLines));
    w.push_back(Make("bounded_line", "calls", "'^.{0,100}$', the same lines", "^.{0,100}$", Kind::Lines,
                     addressLines));

    // A match exists only when every 'a?' takes nothing: for n = 3, 'a?a?a?aaa' on 'aaa' needs all
    // three letters for the plain part. A backtracking engine that tries to take a letter first
    // may go through about 2^n choices.
    for (int n : {10, 20, 30}) {
        std::string ns = std::to_string(n);
        w.push_back(Make("optional_" + ns, "pathological", "'a?' x " + ns + " then 'a' x " + ns + " on 'a' x " + ns,
                         RepeatAscii("a?", n) + RepeatAscii("a", n), Kind::Calls, One(RepeatChar(u'a', n))));
    }
    // The text has no 'y', so the search must fail. A backtracking engine may first try every way
    // to split the run of 'x' among the nested loops, and their number grows exponentially with n.
    for (int n : {10, 20, 30}) {
        std::string ns = std::to_string(n);
        w.push_back(Make("nested_" + ns, "pathological", "'(x+x+)+y' on 'x' x " + ns, "(x+x+)+y", Kind::Calls,
                         One(RepeatChar(u'x', n))));
    }
    // The same with a 'y' in the text, so that no engine can answer from
    // the absence of the 'y' that every match needs.
    for (int n : {10, 20, 30}) {
        // The 'z' keeps the 'y' from directly following an 'x', so there is still no match.
        std::string ns = std::to_string(n);
        w.push_back(Make("nested_y_" + ns, "pathological", "'(x+x+)+y' on 'x' x " + ns + " then 'zy'", "(x+x+)+y",
                         Kind::Calls, One(RepeatChar(u'x', n) + u"zy")));
    }

    // An empty list, not a null pointer: compile workloads have no first text to read.
    auto noText = std::make_shared<const std::vector<Text>>();
    for (int n : {10, 100, 1000, 10000, 30000}) {
        // The largest count, 30000, stays below the bound of 65535 that regexp.h documents for a
        // repetition.
        std::string ns = std::to_string(n);
        w.push_back(Make("compile_repeat_" + ns, "compile", "compile 'a{" + ns + "}'", "a{" + ns + "}",
                         Kind::Compile, noText));
    }
    for (int n : {10, 100, 1000, 10000}) {
        std::string ns = std::to_string(n);
        w.push_back(Make("compile_words_" + ns, "compile", "compile an alternation of " + ns + " words",
                         WordAlternation(n, kWordsSeed), Kind::Compile, noText));
    }

    // Compile and the first match on a fresh handle, which also builds what
    // the handle keeps for its runs.
    for (int n : {1000, 16000}) {
        // The text is exactly as long as the repetition, so the only match starts at 0 and takes
        // all of it.
        std::string ns = std::to_string(n);
        w.push_back(Make("first_repeat_" + ns, "first", "'a{" + ns + "}' on 'a' x " + ns, "a{" + ns + "}",
                         Kind::FirstMatch, One(RepeatChar(u'a', n))));
    }
    w.push_back(Make("held_literal", "held", "'a' on the 10,000 characters with an address near the end", "a",
                     Kind::Held, One(lateLine)));
    w.push_back(Make("held_address", "held", "'(\\w+)@(\\w+)\\.com' on the same 10,000 characters", address,
                     Kind::Held, One(lateLine)));
    w.push_back(Make("held_repeat", "held", "'a{1000}' on 'a' x 1000", "a{1000}", Kind::Held,
                     One(RepeatChar(u'a', 1000))));
    return w;
}

}  // namespace

// The static is initialised once even when threads call at the same time, and the reference stays
// valid until the program exits. If Build throws, nothing is kept and the next call builds again.
const std::vector<Workload>& Workloads() {
    static const std::vector<Workload> workloads = Build();
    return workloads;
}
