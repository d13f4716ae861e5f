// Hyperscan as a counter, in block mode on the UTF-8 bytes (no HS_FLAG_UTF8:
// classes and case folding are ASCII). Hyperscan reports every end of a
// match, overlapping ones too, so it is compiled with HS_FLAG_SOM_LEFTMOST
// and every report is counted, as rebar counts it: where a pattern can end
// at several places of one match ('[a-zA-Z]+ing' on "singing"), its count is
// larger than the other engines', and the comparison reports it instead of
// timing it. The per-line rows stop each line's scan at its first report.
#include <hs/hs.h>

#include <stdexcept>

#include "counter.h"
#include "lines.h"

namespace {

int CountReport(unsigned, unsigned long long, unsigned long long, unsigned, void* context) {
    ++*static_cast<std::size_t*>(context);
    return 0;
}

int StopAtReport(unsigned, unsigned long long, unsigned long long, unsigned, void* context) {
    *static_cast<bool*>(context) = true;
    return 1;
}

class HyperscanCounter final : public Counter {
public:
    ~HyperscanCounter() override {
        hs_free_scratch(m_scratch);
        hs_free_database(m_database);
    }

    bool Compile(const Search& search, std::string* error) override {
        unsigned flags = HS_FLAG_SOM_LEFTMOST | (search.ignoreCase ? HS_FLAG_CASELESS : 0u);
        hs_compile_error_t* failure = nullptr;
        if (hs_compile(search.pattern.c_str(), flags, HS_MODE_BLOCK, nullptr, &m_database, &failure) != HS_SUCCESS) {
            *error = failure ? failure->message : "hs_compile failed";
            hs_free_compile_error(failure);
            return false;
        }
        if (hs_alloc_scratch(m_database, &m_scratch) != HS_SUCCESS) {
            *error = "hs_alloc_scratch failed";
            return false;
        }
        return true;
    }

    std::size_t CountMatches(const Text& text) override {
        std::size_t count = 0;
        Scan(text.utf8.data(), text.utf8.size(), CountReport, &count);
        return count;
    }

    std::size_t CountLines(const Text& text) override {
        return CountMatchingLines(std::string_view(text.utf8), [&](const char* line, std::size_t length) {
            bool found = false;
            Scan(line, length, StopAtReport, &found);
            return found;
        });
    }

private:
    void Scan(const char* data, std::size_t length, match_event_handler onMatch, void* context) {
        hs_error_t rc = hs_scan(m_database, data, static_cast<unsigned>(length), 0, m_scratch, onMatch, context);
        if (rc != HS_SUCCESS && rc != HS_SCAN_TERMINATED)
            throw std::runtime_error("hs_scan failed with code " + std::to_string(rc));
    }

    hs_database_t* m_database = nullptr;
    hs_scratch_t* m_scratch = nullptr;
};

}  // namespace

std::unique_ptr<Counter> MakeHyperscanCounter() { return std::make_unique<HyperscanCounter>(); }
