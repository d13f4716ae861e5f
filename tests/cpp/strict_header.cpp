// Compiled with strict warnings as errors (see CMakeLists.txt) so that
// regexp.hpp stays clean for hosts that build with them: every member of the
// layer is instantiated here. Built, never run.
#include "regexp.hpp"

// Results are gathered in spans, text and the return value, so that no variable is left unused,
// which strict warnings may report as an error.
int UseEveryMember() {
    std::string dumps, logs;
    regexp::Settings settings;
    settings.dump = regexp::dump_into(dumps);
    settings.log = regexp::log_into(logs);
    regexp::Session session(std::move(settings));
    session.set_options(RE_OPT_IGNORECASE);
    session.set_special_chars(u"^$\\.[-]*+?(){}|");
    session.set_word_chars(u"a");
    session.set_digit_chars(u"1");
    session.set_lowercase_chars(u"a");
    session.set_uppercase_chars(u"A");
    regexp::Pattern wide = session.compile(u"(a)");
    regexp::Pattern narrow = session.compile(std::string_view("b"));
    // From here on narrow holds the pattern (a), so group 1 exists in the calls below. The
    // moved-from wide is not used again.
    narrow = std::move(wide);
    bool matched = narrow.match(u"a") && narrow.match(std::string_view("a"));
    std::optional<std::u16string> group = narrow.group(1);
    std::string text = narrow.replace(std::string_view("\\1")) + regexp::to_utf8(narrow.replace(u"\\1"));

    // The first call names its start and combines two flags, and the second relies on the
    // defaults, so both overloads and both ways of calling are compiled.
    bool found = narrow.search(u"xa", 1, regexp::ignore_case | regexp::past_line_feeds) &&
                 narrow.search(std::string_view("xa"));
    regexp::Match match = narrow.find(u"xa");
    regexp::Utf8Match bytes = narrow.find(std::string_view("xa"), 1);
    // The positions and the text are read only if the match converts to true.
    std::size_t spans = match ? match.size() + match.begin() + match.end() + match.str().size() : 0;
    if (std::optional<std::u16string_view> whole = match[0]) spans += whole->size();
    if (std::optional<regexp::Span> first = bytes.span(1)) spans += first->end - first->begin;
    for (const regexp::Match &each : narrow.find_all(u"aa")) spans += each.size();
    regexp::Utf8MatchRange all = narrow.find_all(std::string_view("aa"), regexp::first_line);
    // Written out with the named iterator type, so that !=, the prefix ++ and -> are compiled as
    // well. The range-for above does not use ->.
    for (regexp::Utf8MatchRange::iterator it = all.begin(); it != all.end(); ++it) spans += it->size();
    text += regexp::to_utf8(narrow.replace_all(u"aa", u"<\\1>")) + narrow.replace_all(std::string_view("a"), "b");
    try {
        session.compile(u"(");
    } catch (const regexp::Error &error) {
        // An unset offset is compared with the constant of the layer and with the macro of the C
        // interface, so both comparisons meet the warnings. It adds 0 to the sum.
        spans += error.offset() == regexp::unset || error.offset() == REX_UNSET ? 0 : error.offset();
    }
    spans += narrow.group_count();
    return matched && found && spans && group == regexp::to_utf16(text) ? regexp::fold_case(u'A') : 0;
}
