// std::wregex and Boost.Regex as benchmark engines. Both are backtracking
// matchers on wchar_t text with the same interface, so one template serves
// both: regex_search into match results, then match_results::format with the
// $N form of the template; Ignore Case is the icase flag. A limit that the engine raises while matching
// (Boost's complexity and stack limits) is reported as Outcome::Limit.
#include <boost/regex.hpp>
#include <boost/version.hpp>
#include <regex>

#include "engine.h"

namespace {

// Runs two regex libraries through one engine template: a small struct for each library supplies
// the regex and result types, the flags and the search call. Compile has to succeed before a
// search, because Search dereferences m_re without a check. Search leaves its groups in m_results,
// where Replace and Group then read them. Those results are iterators into the text's wide string,
// so the Text has to outlive every later Group call on that match.
struct StdRegex {
    using Regex = std::wregex;
    using Results = std::wsmatch;
    static constexpr const char* kName = "std_wregex";
    using Flags = std::regex_constants::syntax_option_type;
    static constexpr Flags kCaseSensitive = std::regex_constants::ECMAScript;
    static constexpr Flags kCaseless = kCaseSensitive | std::regex_constants::icase;
    static bool Search(const std::wstring& s, Results& m, const Regex& re) { return std::regex_search(s, m, re); }
};

struct BoostRegex {
    using Regex = boost::wregex;
    using Results = boost::wsmatch;
    static constexpr const char* kName = "boost";
    using Flags = boost::regex::flag_type;
    static constexpr Flags kCaseSensitive = boost::regex::perl;
    static constexpr Flags kCaseless = kCaseSensitive | boost::regex::icase;
    static bool Search(const std::wstring& s, Results& m, const Regex& re) { return boost::regex_search(s, m, re); }
};

template <class Lib>
class BacktrackingEngine final : public Engine {
public:
    const char* Name() const override { return Lib::kName; }

    bool Compile(const std::string& pattern, const std::string& templ, bool ignoreCase,
                 std::string* error) override {
        try {
            // The iterator pair widens each char to one wchar_t, which is right only because
            // patterns are ASCII. A rejected pattern throws before the assignment, so m_re then
            // still holds what it held before.
            m_re = std::make_unique<typename Lib::Regex>(std::wstring(pattern.begin(), pattern.end()),
                                                         ignoreCase ? Lib::kCaseless : Lib::kCaseSensitive);
        } catch (const std::exception& e) {
            *error = e.what();
            return false;
        }
        std::string dollar = DollarTemplate(templ);
        m_template.assign(dollar.begin(), dollar.end());
        return true;
    }

    void Release() override { m_re.reset(); }

    Outcome Search(const Text& text) override {
        try {
            return Lib::Search(text.wide, m_results, *m_re) ? Outcome::Match : Outcome::NoMatch;
        } catch (const std::runtime_error&) {
            // The regex_error of both libraries derives from std::runtime_error, so this one
            // handler serves both.
            return Outcome::Limit;
        }
    }

    Outcome Replace(const Text& text) override {
        Outcome outcome = Search(text);
        // On any other outcome m_replacement keeps the text of the last successful replacement.
        if (outcome == Outcome::Match) m_replacement = m_results.format(m_template);
        return outcome;
    }

    std::string Group(int i) override {
        // size() counts the whole match as entry 0, so a pattern with two groups has size 3 and i
        // = 3 gives "". The matched flag covers a group that exists but took no part in the match.
        if (static_cast<std::size_t>(i) >= m_results.size() || !m_results[i].matched) return "";
        return ToUtf8(m_results[i].str());
    }

    std::string Replacement() override { return ToUtf8(m_replacement); }

private:
    std::unique_ptr<typename Lib::Regex> m_re;
    typename Lib::Results m_results;
    std::wstring m_template;
    std::wstring m_replacement;
};

}  // namespace

std::unique_ptr<Engine> MakeStdRegex() { return std::make_unique<BacktrackingEngine<StdRegex>>(); }
std::unique_ptr<Engine> MakeBoostRegex() { return std::make_unique<BacktrackingEngine<BoostRegex>>(); }

std::string BoostVersion() { return BOOST_LIB_VERSION; }
