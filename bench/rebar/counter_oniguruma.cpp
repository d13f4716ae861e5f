// Oniguruma as a counter, on the UTF-16 text (ONIG_ENCODING_UTF16_LE) in
// Perl syntax, with \w, \d, \s, the POSIX brackets and Ignore Case limited
// to ASCII as in the other engines. onig_scan, its own iteration, counts the
// matches; the per-line rows call onig_search once per line, with a region
// for the groups where the pattern has any.
#include <oniguruma.h>

#include <stdexcept>

#include "counter.h"
#include "lines.h"

namespace {

constexpr OnigOptionType kAsciiClasses = ONIG_OPTION_WORD_IS_ASCII | ONIG_OPTION_DIGIT_IS_ASCII |
                                         ONIG_OPTION_SPACE_IS_ASCII | ONIG_OPTION_POSIX_IS_ASCII;

// Oniguruma takes byte pointers. Callers do their arithmetic on char16_t first and convert
// afterwards, so that lengths in code units come out as the right number of bytes.
const OnigUChar* Bytes(const char16_t* s) { return reinterpret_cast<const OnigUChar*>(s); }

int CountScanned(int, int, OnigRegion*, void* context) {
    // The context is the caller's counter. Returning 0 lets onig_scan go on to the next match;
    // another value would stop it.
    ++*static_cast<std::size_t*>(context);
    return 0;
}

void Initialize() {
    // Runs once, for the first counter made; the result is kept, so after a failure each later
    // constructor throws too.
    static const bool done = [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF16_LE};
        return onig_initialize(encodings, 1) == ONIG_NORMAL;
    }();
    if (!done) throw std::runtime_error("onig_initialize failed");
}

// Owns the compiled pattern and one region that its searches reuse. Compile must have succeeded
// before either count is called.
class OnigurumaCounter final : public Counter {
public:
    OnigurumaCounter() { Initialize(); }
    ~OnigurumaCounter() override {
        // The 1 frees the region itself along with its arrays.
        if (m_region) onig_region_free(m_region, 1);
        if (m_regex) onig_free(m_regex);
    }

    bool Compile(const Search& search, std::string* error) override {
        std::u16string p = FromAscii(search.pattern);
        OnigOptionType options = kAsciiClasses;
        if (search.ignoreCase) options |= ONIG_OPTION_IGNORECASE | ONIG_OPTION_IGNORECASE_IS_ASCII;
        OnigErrorInfo info;
        // The end pointer is one past the last code unit: "ab" is passed as 4 bytes.
        int rc = onig_new(&m_regex, Bytes(p.data()), Bytes(p.data() + p.size()), options, ONIG_ENCODING_UTF16_LE,
                          ONIG_SYNTAX_PERL, &info);
        if (rc != ONIG_NORMAL) {
            OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
            onig_error_code_to_str(message, rc, &info);
            *error = reinterpret_cast<const char*>(message);
            // Keeps the destructor from handing onig_free a pattern that was never built.
            m_regex = nullptr;
            return false;
        }
        m_region = onig_region_new();
        m_grouped = onig_number_of_captures(m_regex) > 0;
        return true;
    }

    std::size_t CountMatches(const Text& text) override {
        std::size_t count = 0;
        const char16_t* s = text.utf16.data();
        int rc = onig_scan(m_regex, Bytes(s), Bytes(s + text.utf16.size()), m_region, ONIG_OPTION_NONE,
                           CountScanned, &count);
        // The total comes from the callback, so the return value serves only to tell an error.
        if (rc < 0) throw std::runtime_error("onig_scan failed with code " + std::to_string(rc));
        return count;
    }

    std::size_t CountLines(const Text& text) override {
        return CountMatchingLines(std::u16string_view(text.utf16), [&](const char16_t* line, std::size_t length) {
            // The line's end is both the end of the string and the limit of the search, so neither
            // a match nor a look-ahead can reach the next line.
            const OnigUChar* end = Bytes(line + length);
            int rc = onig_search(m_regex, Bytes(line), end, Bytes(line), end, m_grouped ? m_region : nullptr,
                                 ONIG_OPTION_NONE);
            // A mismatch is the one negative result that is an ordinary answer; others are errors
            // and throw.
            if (rc < 0 && rc != ONIG_MISMATCH) throw std::runtime_error("onig_search failed with code " + std::to_string(rc));
            // The result is the byte offset of the match, so 0, a match at the line's start,
            // counts as found.
            return rc >= 0;
        });
    }

private:
    OnigRegex m_regex = nullptr;
    OnigRegion* m_region = nullptr;
    bool m_grouped = false;
};

}  // namespace

std::unique_ptr<Counter> MakeOnigurumaCounter() { return std::make_unique<OnigurumaCounter>(); }
