// Boost.Regex and std::wregex as counters, on the wchar_t text: both count
// with their regex_iterator and search a line with regex_search, so one
// template serves both. Ignore Case is their icase flag. Boost's Perl syntax
// lets '.' match a line feed and '^' and '$' match at line ends, which only
// the per-line rows (lines without line feeds) and patterns without them
// leave unseen. A limit that Boost raises while matching throws.
#include <boost/regex.hpp>
#include <regex>

#include "counter.h"
#include "lines.h"

namespace {

template <class Regex, class Iterator, class Results>
class BacktrackingCounter final : public Counter {
public:
    using Flags = typename Regex::flag_type;
    BacktrackingCounter(Flags caseSensitive, Flags caseless) : m_caseSensitive(caseSensitive), m_caseless(caseless) {}

    bool Compile(const Search& search, std::string* error) override {
        try {
            m_re = std::make_unique<Regex>(std::wstring(search.pattern.begin(), search.pattern.end()),
                                           search.ignoreCase ? m_caseless : m_caseSensitive);
        } catch (const std::exception& e) {
            *error = e.what();
            return false;
        }
        m_grouped = m_re->mark_count() > 0;
        return true;
    }

    std::size_t CountMatches(const Text& text) override {
        return static_cast<std::size_t>(
            std::distance(Iterator(text.wide.begin(), text.wide.end(), *m_re), Iterator()));
    }

    std::size_t CountLines(const Text& text) override {
        // regex_search is the library's own, found through the type of *m_re.
        return CountMatchingLines(std::wstring_view(text.wide), [&](const wchar_t* line, std::size_t length) {
            return m_grouped ? regex_search(line, line + length, m_results, *m_re)
                             : regex_search(line, line + length, *m_re);
        });
    }

private:
    Flags m_caseSensitive, m_caseless;
    std::unique_ptr<Regex> m_re;
    Results m_results;
    bool m_grouped = false;
};

}  // namespace

std::unique_ptr<Counter> MakeBoostCounter() {
    return std::make_unique<BacktrackingCounter<boost::wregex, boost::wsregex_iterator, boost::wcmatch>>(
        boost::regex::perl, boost::regex::perl | boost::regex::icase);
}

std::unique_ptr<Counter> MakeStdRegexCounter() {
    namespace flags = std::regex_constants;
    return std::make_unique<BacktrackingCounter<std::wregex, std::wsregex_iterator, std::wcmatch>>(
        flags::ECMAScript, flags::ECMAScript | flags::icase);
}
