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

struct BoostRegex {
    using Regex = boost::wregex;
    using Iterator = boost::wsregex_iterator;
    using Results = boost::wcmatch;
    static constexpr boost::regex::flag_type kCaseSensitive = boost::regex::perl;
    static constexpr boost::regex::flag_type kCaseless = kCaseSensitive | boost::regex::icase;
    static bool Search(const wchar_t* begin, const wchar_t* end, Results* results, const Regex& re) {
        return results ? boost::regex_search(begin, end, *results, re) : boost::regex_search(begin, end, re);
    }
};

struct StdRegex {
    using Regex = std::wregex;
    using Iterator = std::wsregex_iterator;
    using Results = std::wcmatch;
    static constexpr std::regex_constants::syntax_option_type kCaseSensitive = std::regex_constants::ECMAScript;
    static constexpr std::regex_constants::syntax_option_type kCaseless = kCaseSensitive | std::regex_constants::icase;
    static bool Search(const wchar_t* begin, const wchar_t* end, Results* results, const Regex& re) {
        return results ? std::regex_search(begin, end, *results, re) : std::regex_search(begin, end, re);
    }
};

template <class Lib>
class BacktrackingCounter final : public Counter {
public:
    bool Compile(const Search& search, std::string* error) override {
        try {
            m_re = std::make_unique<typename Lib::Regex>(std::wstring(search.pattern.begin(), search.pattern.end()),
                                                         search.ignoreCase ? Lib::kCaseless : Lib::kCaseSensitive);
        } catch (const std::exception& e) {
            *error = e.what();
            return false;
        }
        m_grouped = m_re->mark_count() > 0;
        return true;
    }

    std::size_t CountMatches(const Text& text) override {
        return static_cast<std::size_t>(
            std::distance(typename Lib::Iterator(text.wide.begin(), text.wide.end(), *m_re), typename Lib::Iterator()));
    }

    std::size_t CountLines(const Text& text) override {
        return CountMatchingLines(std::wstring_view(text.wide), [&](const wchar_t* line, std::size_t length) {
            return Lib::Search(line, line + length, m_grouped ? &m_results : nullptr, *m_re);
        });
    }

private:
    std::unique_ptr<typename Lib::Regex> m_re;
    typename Lib::Results m_results;
    bool m_grouped = false;
};

}  // namespace

std::unique_ptr<Counter> MakeBoostCounter() { return std::make_unique<BacktrackingCounter<BoostRegex>>(); }
std::unique_ptr<Counter> MakeStdRegexCounter() { return std::make_unique<BacktrackingCounter<StdRegex>>(); }
