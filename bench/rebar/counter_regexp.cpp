// This library as a counter, two ways. "regexp": the C interface as a host
// that searches a whole buffer uses it, REX_Match from increasing offsets
// with REX_PASTLINEFEEDS and REX_GetSpans for where each match ends, one
// call per line for the per-line rows (with the groups' spans); the host callbacks are the
// benchmarks' (regexp_host.h: no log sink). "regexp_cpp": the C++ layer's
// find_all over the whole text, with the Session's own callbacks. Each
// measurement runs in a process of its own, so the two set-ups never meet.
#include <stdexcept>
#include <vector>

#include "counter.h"
#include "lines.h"
#include "regexp.h"
#include "regexp.hpp"
#include "regexp_host.h"

namespace {

const RE_WCHAR* Units(const char16_t* s) { return reinterpret_cast<const RE_WCHAR*>(s); }

void Expect(REE_RETCODE rc, REE_RETCODE wanted, const char* call) {
    if (rc != wanted) throw std::runtime_error(std::string(call) + " failed with code " + std::to_string(rc));
}

class RegexpCounter final : public Counter {
public:
    RegexpCounter() { InitRegexpHost(); }
    ~RegexpCounter() override { RE_DeletePattern(m_handle); }

    bool Compile(const Search& search, std::string* error) override {
        m_handle = RE_NewPattern(Units(FromAscii(search.pattern).c_str()));
        if (!m_handle) {
            *error = "RE_NewPattern failed with code " + std::to_string(RE_GetLastError());
            return false;
        }
        m_flags = search.ignoreCase ? REX_IGNORECASE : 0u;
        m_spans.resize(static_cast<std::size_t>(1 + REX_GroupCount(m_handle)));
        return true;
    }

    std::size_t CountMatches(const Text& text) override {
        const RE_WCHAR* units = Units(text.utf16.data());
        const std::size_t length = text.utf16.size();
        std::size_t count = 0;
        REX_SPAN match;
        for (std::size_t start = 0; start <= length; ++count) {
            if (!Matched(units, length, start, m_flags | REX_PASTLINEFEEDS)) break;
            Expect(REX_GetSpans(m_handle, &match, 1), REE_OK, "REX_GetSpans");
            start = match.end > match.begin ? match.end : match.end + 1;
        }
        return count;
    }

    std::size_t CountLines(const Text& text) override {
        const int spans = static_cast<int>(m_spans.size());
        return CountMatchingLines(std::u16string_view(text.utf16), [&](const char16_t* line, std::size_t length) {
            if (!Matched(Units(line), length, 0, m_flags)) return false;
            if (spans > 1) Expect(REX_GetSpans(m_handle, m_spans.data(), spans), REE_OK, "REX_GetSpans");
            return true;
        });
    }

private:
    bool Matched(const RE_WCHAR* text, std::size_t length, std::size_t start, uint32_t flags) {
        REE_RETCODE rc = REX_Match(m_handle, text, length, start, flags);
        if (rc != REE_NOMATCH) Expect(rc, REE_MATCH, "REX_Match");
        return rc == REE_MATCH;
    }

    RE_PATTERN* m_handle = nullptr;
    uint32_t m_flags = 0;
    // The whole match and every group, read by the per-line rows where the
    // pattern has groups; without groups they ask only whether a line matches.
    std::vector<REX_SPAN> m_spans;
};

class RegexpCppCounter final : public Counter {
public:
    bool Compile(const Search& search, std::string* error) override {
        try {
            m_pattern.emplace(m_session.compile(search.pattern));
        } catch (const regexp::Error& e) {
            *error = e.what();
            return false;
        }
        m_flags = regexp::past_line_feeds | (search.ignoreCase ? regexp::ignore_case : 0u);
        return true;
    }

    std::size_t CountMatches(const Text& text) override {
        std::size_t count = 0;
        for (const regexp::Match& match : m_pattern->find_all(text.utf16, m_flags)) {
            (void)match;
            ++count;
        }
        return count;
    }

    std::size_t CountLines(const Text&) override { throw std::logic_error("regexp_cpp counts matches only"); }

private:
    regexp::Session m_session;
    std::optional<regexp::Pattern> m_pattern;
    unsigned m_flags = 0;
};

}  // namespace

std::unique_ptr<Counter> MakeRegexpCounter() { return std::make_unique<RegexpCounter>(); }
std::unique_ptr<Counter> MakeRegexpCppCounter() { return std::make_unique<RegexpCppCounter>(); }
