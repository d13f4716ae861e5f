// RE2 as a counter: UTF-8 text, leftmost-first (its default), RE2::Match
// from increasing offsets asking for the whole match's span; the per-line
// rows ask for every group where the pattern has any. Ignore Case is its
// case_sensitive option off. The large rows raise max_mem, whose default
// (8 MiB) refuses an alternation of 100,000 words.
#include <re2/re2.h>

#include "counter.h"
#include "lines.h"

namespace {

constexpr int64_t kLargeMemory = int64_t{1} << 30;

class Re2Counter final : public Counter {
public:
    bool Compile(const Search& search, std::string* error) override {
        RE2::Options options;
        options.set_log_errors(false);
        options.set_case_sensitive(!search.ignoreCase);
        if (search.large) options.set_max_mem(kLargeMemory);
        m_re = std::make_unique<RE2>(search.pattern, options);
        if (!m_re->ok()) {
            *error = m_re->error();
            return false;
        }
        int groups = m_re->NumberOfCapturingGroups();
        m_groups.assign(static_cast<std::size_t>(groups > 0 ? groups + 1 : 0), re2::StringPiece());
        return true;
    }

    std::size_t CountMatches(const Text& text) override {
        const re2::StringPiece subject(text.utf8);
        re2::StringPiece match;
        std::size_t count = 0;
        for (std::size_t start = 0; start <= subject.size(); ++count) {
            if (!m_re->Match(subject, start, subject.size(), RE2::UNANCHORED, &match, 1)) break;
            std::size_t end = static_cast<std::size_t>(match.data() - subject.data()) + match.size();
            start = match.empty() ? end + 1 : end;
        }
        return count;
    }

    std::size_t CountLines(const Text& text) override {
        const int wanted = static_cast<int>(m_groups.size());
        return CountMatchingLines(std::string_view(text.utf8), [&](const char* line, std::size_t length) {
            return m_re->Match(re2::StringPiece(line, length), 0, length, RE2::UNANCHORED, m_groups.data(), wanted);
        });
    }

private:
    std::unique_ptr<RE2> m_re;
    std::vector<re2::StringPiece> m_groups;  // empty for a pattern without groups
};

}  // namespace

std::unique_ptr<Counter> MakeRe2Counter() { return std::make_unique<Re2Counter>(); }
