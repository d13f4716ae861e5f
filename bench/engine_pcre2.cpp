// PCRE2's 16-bit library as a benchmark engine, interpreter or JIT. It reads
// the UTF-16 text as it is, code unit by code unit (no PCRE2_UTF), which is
// how this library reads it too. The match data is made once per pattern;
// replacement is pcre2_substitute on the existing match, template only.
// Ignore Case is PCRE2_CASELESS (its default tables: ASCII letters).
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "engine.h"

namespace {

// Wraps a compiled PCRE2 pattern and its match data, which are created together in Compile and
// freed together in Release. Search writes the group offsets into m_data and remembers the
// subject; Replace and Group work from those two. Compile has to succeed before a search, and the
// Text has to stay alive until its groups have been read.
PCRE2_SPTR16 Units(const std::u16string& s) { return reinterpret_cast<PCRE2_SPTR16>(s.c_str()); }

class Pcre2Engine final : public Engine {
public:
    explicit Pcre2Engine(bool jit) : m_jit(jit) {}
    ~Pcre2Engine() override { Release(); }

    const char* Name() const override { return m_jit ? "pcre2_jit" : "pcre2_interp"; }

    bool Compile(const std::string& pattern, const std::string& templ, bool ignoreCase,
                 std::string* error) override {
        Release();
        std::u16string p = FromAscii(pattern);
        int code = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(Units(p), p.size(), ignoreCase ? PCRE2_CASELESS : 0, &code, &offset, nullptr);
        // From here code holds the JIT result, where a failure is negative. Compile errors are
        // positive and leave m_code null, so the test below needs both conditions.
        if (m_code && m_jit) code = pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
        if (!m_code || code < 0) {
            PCRE2_UCHAR16 message[256];
            pcre2_get_error_message(code, message, 256);
            *error = ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(message)));
            // Needed when only the JIT step failed: the pattern did compile, and its code must not
            // stay behind.
            Release();
            return false;
        }
        // Sized from the pattern, with one offset pair for each group and one for the whole match.
        m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
        m_template = FromAscii(DollarTemplate(templ));
        return true;
    }

    void Release() override {
        pcre2_match_data_free(m_data);
        pcre2_code_free(m_code);
        // Both free functions accept null, so clearing the pointers lets Release run again from
        // Compile or the destructor.
        m_data = nullptr;
        m_code = nullptr;
    }

    Outcome Search(const Text& text) override {
        m_subject = &text.utf16;
        int rc = pcre2_match(m_code, Units(text.utf16), text.utf16.size(), 0, 0, m_data, nullptr);
        // A match returns the highest group that was set plus one, so a match without groups gives
        // 1.
        if (rc >= 0) return Outcome::Match;
        if (rc == PCRE2_ERROR_NOMATCH) return Outcome::NoMatch;
        return Outcome::Limit;
    }

    Outcome Replace(const Text& text) override {
        Outcome outcome = Search(text);
        if (outcome == Outcome::Match) {
            // m_length goes in as the buffer's capacity in code units (256) and comes out as the
            // result's length, so it has to be set again before each call.
            m_length = sizeof m_buffer / sizeof m_buffer[0];
            // With these flags PCRE2 reuses the match in m_data instead of searching again and
            // writes just the expanded template, so the buffer need not hold the subject.
            int rc = pcre2_substitute(m_code, Units(text.utf16), text.utf16.size(), 0,
                                      PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY, m_data,
                                      nullptr, Units(m_template), m_template.size(), m_buffer, &m_length);
            // A replacement that does not fit the buffer also ends here, as a negative code.
            if (rc < 0) return Outcome::Limit;
        }
        return outcome;
    }

    std::string Group(int i) override {
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(m_data);
        if (static_cast<uint32_t>(i) >= pcre2_get_ovector_count(m_data) || ov[2 * i] == PCRE2_UNSET) return "";
        // Offsets come in pairs of start and end: if group 1 covers units 2 to 4 of "ab12", ov[2]
        // is 2 and ov[3] is 4, and substr(2, 2) gives "12".
        return ToUtf8(m_subject->substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]));
    }

    std::string Replacement() override {
        return ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(m_buffer), m_length));
    }

private:
    bool m_jit;
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_data = nullptr;
    const std::u16string* m_subject = nullptr;
    std::u16string m_template;
    PCRE2_UCHAR16 m_buffer[256];
    PCRE2_SIZE m_length = 0;
};

}  // namespace

std::unique_ptr<Engine> MakePcre2Interpreter() { return std::make_unique<Pcre2Engine>(false); }
std::unique_ptr<Engine> MakePcre2Jit() { return std::make_unique<Pcre2Engine>(true); }

std::string Pcre2Version() {
    PCRE2_UCHAR16 version[64];
    // pcre2_config is told no buffer size, so the array itself has to be large enough for the
    // string and its final zero.
    pcre2_config(PCRE2_CONFIG_VERSION, version);
    return ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(version)));
}
