// Rust's regex crate as a counter, through the static library that
// rust/lib.rs builds: regex::bytes::Regex with Unicode off on the UTF-8
// text, find_iter for counting, one search per line for the per-line rows.
#include <stdexcept>

#include "counter.h"

extern "C" {
struct RustRegex;
RustRegex* rust_regex_new(const char* pattern, std::size_t length, bool ignoreCase, bool large, char* error,
                          std::size_t errorSize);
void rust_regex_free(RustRegex* re);
std::size_t rust_regex_count_matches(const RustRegex* re, const char* haystack, std::size_t length);
std::size_t rust_regex_count_lines(const RustRegex* re, const char* haystack, std::size_t length);
}

namespace {

class RustCounter final : public Counter {
public:
    ~RustCounter() override { rust_regex_free(m_re); }

    bool Compile(const Search& search, std::string* error) override {
        char message[512];
        m_re = rust_regex_new(search.pattern.data(), search.pattern.size(), search.ignoreCase, search.large,
                              message, sizeof message);
        if (!m_re) *error = message;
        return m_re != nullptr;
    }

    std::size_t CountMatches(const Text& text) override {
        return rust_regex_count_matches(m_re, text.utf8.data(), text.utf8.size());
    }

    std::size_t CountLines(const Text& text) override {
        return rust_regex_count_lines(m_re, text.utf8.data(), text.utf8.size());
    }

private:
    RustRegex* m_re = nullptr;
};

}  // namespace

std::unique_ptr<Counter> MakeRustCounter() { return std::make_unique<RustCounter>(); }
