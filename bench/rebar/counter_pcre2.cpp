// PCRE2's 16-bit library as a counter, interpreter or JIT, on the UTF-16
// text code unit by code unit (no PCRE2_UTF), as this library reads it;
// Ignore Case is PCRE2_CASELESS. pcre2_match runs from increasing offsets
// (the JIT through pcre2_match too, with its checks); counting asks for the
// whole match only, the per-line rows for every group. A match error throws.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <stdexcept>

#include "counter.h"
#include "lines.h"

namespace {

PCRE2_SPTR16 Units(const char16_t* s) { return reinterpret_cast<PCRE2_SPTR16>(s); }

class Pcre2Counter final : public Counter {
public:
    explicit Pcre2Counter(bool jit) : m_jit(jit) {}
    ~Pcre2Counter() override {
        pcre2_match_data_free(m_whole);
        pcre2_match_data_free(m_groups);
        pcre2_code_free(m_code);
    }

    bool Compile(const Search& search, std::string* error) override {
        std::u16string p = FromAscii(search.pattern);
        int code = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(Units(p.c_str()), p.size(), search.ignoreCase ? PCRE2_CASELESS : 0, &code,
                               &offset, nullptr);
        if (m_code && m_jit) code = pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
        if (!m_code || code < 0) {
            PCRE2_UCHAR16 message[256];
            pcre2_get_error_message(code, message, 256);
            *error = ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(message)));
            return false;
        }
        m_whole = pcre2_match_data_create(1, nullptr);
        m_groups = pcre2_match_data_create_from_pattern(m_code, nullptr);
        return true;
    }

    std::size_t CountMatches(const Text& text) override {
        const std::size_t length = text.utf16.size();
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_whole);
        std::size_t count = 0;
        for (std::size_t start = 0; start <= length; ++count) {
            if (!Matched(Units(text.utf16.data()), length, start, m_whole)) break;
            start = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
        }
        return count;
    }

    std::size_t CountLines(const Text& text) override {
        return CountMatchingLines(std::u16string_view(text.utf16), [&](const char16_t* line, std::size_t length) {
            return Matched(Units(line), length, 0, m_groups);
        });
    }

private:
    bool Matched(PCRE2_SPTR16 subject, std::size_t length, std::size_t start, pcre2_match_data* data) {
        int rc = pcre2_match(m_code, subject, length, start, 0, data, nullptr);
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
            throw std::runtime_error("pcre2_match failed with code " + std::to_string(rc));
        return rc >= 0;
    }

    bool m_jit;
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_whole = nullptr;   // the whole match's span only
    pcre2_match_data* m_groups = nullptr;  // every group's
};

}  // namespace

std::unique_ptr<Counter> MakePcre2InterpreterCounter() { return std::make_unique<Pcre2Counter>(false); }
std::unique_ptr<Counter> MakePcre2JitCounter() { return std::make_unique<Pcre2Counter>(true); }
