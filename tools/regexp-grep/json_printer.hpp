// JsonPrinter: ripgrep's JSON Lines messages (--json) for the lines of one
// input: "begin" before its first printed line, "match" for a selected line
// with its matches' bytes and offsets, "context" for a context line, "end"
// with the input's statistics; and "summary", the run's totals, which the
// run writes last. A text that is not valid UTF-8 is given as base64
// ("bytes" instead of "text"). An input without a printed line prints
// nothing and is not counted. Tested by tests/tool (beside ripgrep).
#ifndef REGEXP_GREP_JSON_PRINTER_HPP
#define REGEXP_GREP_JSON_PRINTER_HPP

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "matcher.hpp"
#include "options.hpp"
#include "printer.hpp"

namespace grep {

class JsonPrinter : public Printer {
public:
    JsonPrinter(const Options &options, Matcher &matcher) : m_options(options), m_matcher(matcher) {}

    void Start(const std::string &name, Output &out, bool separatorFirst) override;
    void Line(bool selected, LineView &line) override;
    void Finish(const FileEnd &end, FileResult &result) override;

    // The summary of a run: the sum of its inputs' statistics, and its time.
    static std::string Summary(const SearchStats &total, std::uint64_t searches, std::uint64_t searchesWithMatch,
                               std::uint64_t elapsedNanos);

private:
    void Emit(const std::string &message);

    const Options &m_options;
    Matcher &m_matcher;
    const std::string *m_name = nullptr;
    Output *m_out = nullptr;
    std::chrono::steady_clock::time_point m_start;
    SearchStats m_stats;
};

}  // namespace grep

#endif
