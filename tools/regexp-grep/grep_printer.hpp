// GrepPrinter: grep's output for the lines of one input: the prefixes
// (name, line number, column, byte offset, each followed by ':' on a
// selected line and '-' on a context line, or the name by a NUL with -0),
// the line with its matches colored or rewritten (-r), or its matches alone
// (-o), or a line per match (--vimgrep); the group separator between groups
// of context that do not touch; and at a file's end its count (-c,
// --count-matches), its name (-l, -L) or the note that a binary file
// matches. With -o a context line is not printed but still joins groups, so
// the separators fall where grep puts them. Tested by tests/tool (beside
// grep and ripgrep).
#ifndef REGEXP_GREP_GREP_PRINTER_HPP
#define REGEXP_GREP_GREP_PRINTER_HPP

#include "matcher.hpp"
#include "options.hpp"
#include "printer.hpp"

namespace grep {

class GrepPrinter : public Printer {
public:
    GrepPrinter(const Options &options, const Style &style, Matcher &matcher)
        : m_options(options), m_style(style), m_matcher(matcher) {}

    void Start(const std::string &name, Output &out, bool separatorFirst) override;
    void Line(bool selected, LineView &line) override;
    void Finish(const FileEnd &end, FileResult &result) override;

private:
    void PrintMatches(LineView &line);
    void AppendLine(bool selected, LineView &line);
    // column: 1 + the byte of the line where the (first) match begins, for --column.
    void Prefix(char separator, const LineView &line, std::optional<std::uint64_t> column,
                std::uint64_t offset);
    void Name(char separator);
    void Paint(const std::string &color, std::string_view text);
    void Separator(std::uint64_t number);
    void EndLine();

    const Options &m_options;
    const Style &m_style;
    Matcher &m_matcher;
    const std::string m_none;  // no color

    // Of the input being printed:
    const std::string *m_name = nullptr;
    Output *m_out = nullptr;
    bool m_separatorPending = false;  // a separator goes before the first group
    bool m_printedAny = false;
    std::uint64_t m_lastPrinted = 0;  // number of the last line printed (or passed over by -o as context)
};

}  // namespace grep

#endif
