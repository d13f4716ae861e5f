// This library as a benchmark engine: one handle, RE_Match and RE_Replace,
// with the host callbacks of regexp_host.h. The options word is global and
// read at every match, so each search sets this handle's Ignore Case first.
#include <stdexcept>

#include "engine.h"
#include "regexp.h"
#include "regexp_host.h"

namespace {

// Owns one pattern handle and the latest replacement string, and frees both in Release. Compile
// drops the old handle before it makes a new one, so a rejected pattern leaves the engine with
// none. Search runs the match on the handle, and Replace and Group expand templates against that
// match, so they have to come before the next search on the same engine.
class RegexpEngine final : public Engine {
public:
    RegexpEngine() { InitRegexpHost(); }
    ~RegexpEngine() override { Release(); }

    const char* Name() const override { return "regexp"; }

    bool Compile(const std::string& pattern, const std::string& templ, bool ignoreCase,
                 std::string* error) override {
        Release();
        m_template = FromAscii(templ);
        m_options = ignoreCase ? RE_OPT_IGNORECASE : 0u;
        m_handle = RE_NewPattern(FromAscii(pattern).c_str());
        if (!m_handle) *error = "RE_NewPattern failed with code " + std::to_string(RE_GetLastError());
        return m_handle != nullptr;
    }

    void Release() override {
        FreeReplacement();
        RE_DeletePattern(m_handle);
        m_handle = nullptr;
    }

    Outcome Search(const Text& text) override {
        RE_SetOptions(m_options);
        REE_RETCODE rc = RE_Match(m_handle, text.utf16.c_str());
        if (rc == REE_MATCH) return Outcome::Match;
        if (rc == REE_NOMATCH) return Outcome::NoMatch;
        // There is no Outcome::Limit here: any code other than match or no match stops the run
        // with an exception.
        throw std::runtime_error("RE_Match failed with code " + std::to_string(rc));
    }

    Outcome Replace(const Text& text) override {
        Outcome outcome = Search(text);
        if (outcome == Outcome::Match) {
            // The string of the previous Replace is still owned here and would leak if the pointer
            // were overwritten first.
            FreeReplacement();
            m_replacement = RE_Replace(m_handle, m_template.c_str());
            if (!m_replacement) throw std::runtime_error("RE_Replace failed");
        }
        return outcome;
    }

    std::string Group(int i) override {
        // Reads a group by expanding a template that is just its reference: i = 2 gives "\2". The
        // digit is computed as one character, so i has to stay within 1 to 9.
        std::u16string ref = u"\\" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        RE_WCHAR* s = RE_Replace(m_handle, ref.c_str());
        if (!s) return "";
        std::string out = ToUtf8(std::u16string(s));
        RE_FreeReplacement(s);
        return out;
    }

    std::string Replacement() override {
        return m_replacement ? ToUtf8(std::u16string(m_replacement)) : "";
    }

private:
    void FreeReplacement() {
        RE_FreeReplacement(m_replacement);
        m_replacement = nullptr;
    }

    RE_PATTERN* m_handle = nullptr;
    RE_WCHAR* m_replacement = nullptr;
    std::u16string m_template;
    uint32_t m_options = 0;
};

}  // namespace

std::unique_ptr<Engine> MakeRegexpEngine() { return std::make_unique<RegexpEngine>(); }
