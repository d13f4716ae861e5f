// Compiled with strict warnings as errors (see CMakeLists.txt) so that
// regexp.hpp stays clean for hosts that build with them: every member of the
// layer is instantiated here. Built, never run.
#include "regexp.hpp"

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
    narrow = std::move(wide);
    bool matched = narrow.match(u"a") && narrow.match(std::string_view("a"));
    std::u16string group = narrow.group(1);
    std::string text = narrow.replace(std::string_view("\\1")) + regexp::to_utf8(narrow.replace(u"\\1"));
    return matched && group == regexp::to_utf16(text) ? regexp::fold_case(u'A') : 0;
}
