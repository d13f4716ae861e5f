// RE2 as a benchmark engine: UTF-8 text, leftmost-first (its default), the
// groups through RE2::Match and the replacement through RE2::Rewrite on them;
// Ignore Case is its case_sensitive option off.
#include <re2/re2.h>

#include "engine.h"

namespace {

class Re2Engine final : public Engine {
public:
    const char* Name() const override { return "re2"; }

    bool Compile(const std::string& pattern, const std::string& templ, bool ignoreCase,
                 std::string* error) override {
        RE2::Options options;
        options.set_log_errors(false);
        options.set_case_sensitive(!ignoreCase);
        m_re = std::make_unique<RE2>(pattern, options);
        if (!m_re->ok()) {
            *error = m_re->error();
            m_re.reset();
            return false;
        }
        m_groups.assign(static_cast<std::size_t>(m_re->NumberOfCapturingGroups() + 1), re2::StringPiece());
        m_template = templ;
        return true;
    }

    void Release() override { m_re.reset(); }

    Outcome Search(const Text& text) override {
        // Only the groups are asked for when the pattern has any, as RE2's
        // users do: the whole-match span alone lets RE2 stop in its DFA.
        int wanted = m_groups.size() > 1 ? static_cast<int>(m_groups.size()) : 0;
        bool found = m_re->Match(text.utf8, 0, text.utf8.size(), RE2::UNANCHORED, m_groups.data(), wanted);
        return found ? Outcome::Match : Outcome::NoMatch;
    }

    Outcome Replace(const Text& text) override {
        Outcome outcome = Search(text);
        if (outcome == Outcome::Match) {
            m_replacement.clear();
            m_re->Rewrite(&m_replacement, m_template, m_groups.data(), static_cast<int>(m_groups.size()));
        }
        return outcome;
    }

    std::string Group(int i) override {
        if (static_cast<std::size_t>(i) >= m_groups.size() || m_groups[i].data() == nullptr) return "";
        return std::string(m_groups[i]);
    }

    std::string Replacement() override { return m_replacement; }

private:
    std::unique_ptr<RE2> m_re;
    std::vector<re2::StringPiece> m_groups;
    std::string m_template;
    std::string m_replacement;
};

}  // namespace

std::unique_ptr<Engine> MakeRe2() { return std::make_unique<Re2Engine>(); }
