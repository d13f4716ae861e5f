// GrepPrinter: a selected line that needs its matches (colors, -o, -r,
// --column, --vimgrep) is decoded by its own decoder, which maps the
// matches' units back to the line's bytes; the bytes between matches are
// copied as they were read.
#include "grep_printer.hpp"

#include <vector>

namespace grep {

// Turns the lines of one input into prefixed text in the output buffer, then closes the input with
// its count, its name or a binary note. Start comes first and resets the input's state, Line takes
// the lines in order, and Finish comes last. Line first lets Separator compare the number with the
// last one, then goes through Prefix and AppendLine, or through PrintMatches with -o. Names,
// numbers, separators and matches pass through Paint, the one place that applies colors. Only
// pointers to name and out are kept, so both must stay alive until Finish returns.
void GrepPrinter::Start(const std::string &name, Output &out, bool separatorFirst) {
    m_name = &name;
    m_out = &out;
    m_separatorPending = separatorFirst;
    m_printedAny = false;
    m_lastPrinted = 0;
}

void GrepPrinter::Line(bool selected, LineView &line) {
    // Must run before the two updates below, since it compares this number with the previous
    // m_lastPrinted and reads m_printedAny to know the input's first line.
    Separator(line.number);
    m_lastPrinted = line.number;
    m_printedAny = true;
    const Options &o = m_options;
    if (o.onlyMatching) {
        if (selected) PrintMatches(line);
        return;
    }
    std::vector<std::uint64_t> columns;  // of each match with --vimgrep (a line each), of the first with --column
    // Columns count bytes from 1, so a match at byte 4 gives 5. No real column is 0, which leaves
    // 0 free to mean none.
    auto add = [&](regexp::Span span) { columns.push_back(line.decoder.ByteOffset(span.begin) + 1); };
    if (selected && o.vimgrep) m_matcher.ForEach(line.Text(), add);
    else if (selected && o.column)
        if (std::optional<regexp::Span> first = m_matcher.Find(line.Text(), 0)) add(*first);
    // A line without a column still needs one pass of the loop; the 0 becomes nullopt there and
    // Prefix leaves the field out.
    if (columns.empty()) columns.push_back(0);
    for (std::uint64_t column : columns) {
        Prefix(selected ? ':' : '-', line, column ? std::optional<std::uint64_t>(column) : std::nullopt, line.offset);
        AppendLine(selected, line);
        // AppendLine writes only the visible part, which ends before the CR, so the CR is put back
        // ahead of the terminator.
        if (line.crlf) m_out->Text().push_back('\r');
        EndLine();
    }
}

// The line, with its matches colored, or rewritten by the template when selected.
void GrepPrinter::AppendLine(bool selected, LineView &line) {
    const std::string_view visible = line.visible;
    std::size_t copied = 0;  // bytes of visible written
    // Copies the untouched bytes before a match. Positions must not go backwards: one before
    // copied would make the unsigned difference wrap.
    auto copyUpTo = [&](std::size_t units) {
        std::size_t at = line.decoder.ByteOffset(units);
        m_out->Append(visible.substr(copied, at - copied));
        copied = at;
    };
    // The template takes precedence over plain coloring. A context line is not rewritten, so with
    // colors on it takes the second branch even when a template is set.
    if (selected && m_style.templ) {
        std::string expansion;
        m_matcher.Replace(line.Text(), *m_style.templ,
                          [&](std::size_t begin, std::size_t end, const std::u16string &with) {
                              copyUpTo(begin);
                              expansion.clear();
                              regexp::append_utf8(expansion, with);
                              Paint(m_style.colors ? m_style.colors->selectedMatch : m_none, expansion);
                              // Steps over the replaced bytes. If foo in foo=1 becomes bar, copied
                              // goes from 0 to 3 and the last Append adds =1, giving bar=1.
                              copied = line.decoder.ByteOffset(end);
                          });
    } else if (m_style.colors) {
        const std::string &color = selected ? m_style.colors->selectedMatch : m_style.colors->contextMatch;
        m_matcher.ForEach(line.Text(), [&](regexp::Span span) {
            if (span.end == span.begin) return;
            copyUpTo(span.begin);
            std::size_t end = line.decoder.ByteOffset(span.end);
            // copyUpTo has just moved copied to the start of the match, so this piece is the match
            // itself.
            Paint(color, visible.substr(copied, end - copied));
            copied = end;
        });
    }
    // The tail after the last match, or the whole line when nothing moved copied from 0.
    m_out->Append(visible.substr(copied));
}

// -o: each non-empty match (or its expansion with -r) on a line of its own.
void GrepPrinter::PrintMatches(LineView &line) {
    const std::string &color = m_style.colors ? m_style.colors->selectedMatch : m_none;
    // begin is in decoded units and is mapped to bytes here. The offset is that of the match, not
    // of the line: in a line at offset 100, a match at byte 4 has column 5 and offset 104.
    auto print = [&](std::size_t begin, std::string_view shown) {
        std::uint64_t at = line.decoder.ByteOffset(begin);
        Prefix(':', line, m_options.column ? std::optional<std::uint64_t>(at + 1) : std::nullopt, line.offset + at);
        Paint(color, shown);
        EndLine();
    };
    if (m_style.templ) {
        std::string expansion;
        m_matcher.Replace(line.Text(), *m_style.templ, [&](std::size_t begin, std::size_t, const std::u16string &with) {
            expansion.clear();
            regexp::append_utf8(expansion, with);
            print(begin, expansion);
        });
        return;
    }
    m_matcher.ForEach(line.Text(), [&](regexp::Span span) {
        // An empty match would otherwise give a line holding nothing but its prefix.
        if (span.end == span.begin) return;
        std::size_t begin = line.decoder.ByteOffset(span.begin);
        std::size_t end = line.decoder.ByteOffset(span.end);
        print(span.begin, line.visible.substr(begin, end - begin));
    });
}

void GrepPrinter::Prefix(char separator, const LineView &line, std::optional<std::uint64_t> column,
                         std::uint64_t offset) {
    const Colors *colors = m_style.colors ? &*m_style.colors : nullptr;
    // The closing 0 makes this a C string, which Paint's string_view parameter can take.
    const char sep[] = {separator, 0};
    auto field = [&](const std::string &color, std::uint64_t value) {
        Paint(color, std::to_string(value));
        Paint(colors ? colors->separator : m_none, sep);
    };
    if (m_style.showNames) Name(separator);
    if (m_options.lineNumbers) field(colors ? colors->lineNumber : m_none, line.number);
    if (column) field(colors ? colors->lineNumber : m_none, *column);
    if (m_options.byteOffsets) field(colors ? colors->byteOffset : m_none, offset);
}

// The file's name and what follows it: the separator, or a NUL with -0.
void GrepPrinter::Name(char separator) {
    Paint(m_style.colors ? m_style.colors->fileName : m_none, *m_name);
    if (m_options.nullAfterNames) {
        m_out->Text().push_back('\0');
        return;
    }
    const char sep[] = {separator, 0};
    Paint(m_style.colors ? m_style.colors->separator : m_none, sep);
}

void GrepPrinter::Paint(const std::string &color, std::string_view text) {
    if (m_style.colors)
        m_style.colors->Paint(m_out->Text(), color, text);
    else
        m_out->Text().append(text);
}

// The group separator before a line that does not follow the last one printed, when context was asked for.
void GrepPrinter::Separator(std::uint64_t number) {
    const Options &o = m_options;
    bool apart = m_printedAny ? number != m_lastPrinted + 1 : m_separatorPending;
    m_separatorPending = false;
    if (!o.ContextGiven() || o.passthru || !o.groupSeparator || !apart) return;
    Paint(m_style.colors ? m_style.colors->separator : m_none, *o.groupSeparator);
    EndLine();
}

void GrepPrinter::EndLine() {
    m_out->Text().push_back(m_options.nullData ? '\0' : '\n');
    // Called once the terminator is in the buffer, so that the output sees a complete line.
    m_out->EndLine();
}

void GrepPrinter::Finish(const FileEnd &end, FileResult &) {
    const Options &o = m_options;
    // Listing names takes precedence over counting. A count of 0 is printed too.
    if (o.count && !o.quiet && o.listFiles == ListFiles::None) {
        if (m_style.showNames) Name(':');
        m_out->Text().append(std::to_string(o.countMatches ? end.matches : end.selectedLines)).push_back('\n');
        m_out->EndLine();
    }
    bool listed = (o.listFiles == ListFiles::Matching && end.selectedLines > 0) ||
                  (o.listFiles == ListFiles::NonMatching && end.selectedLines == 0);
    if (listed && !o.quiet) {
        Paint(m_style.colors ? m_style.colors->fileName : m_none, *m_name);
        m_out->Text().push_back(o.nullAfterNames ? '\0' : '\n');
        m_out->EndLine();
    }
    if (end.binaryMatched) m_out->Message(*m_name + ": binary file matches");
}

}  // namespace grep
