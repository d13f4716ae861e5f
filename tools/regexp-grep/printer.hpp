// Printer: what the Searcher hands on about one input, and the two forms
// of output that take it: grep's lines (grep_printer.hpp) and ripgrep's
// JSON messages (json_printer.hpp). The Searcher decides which lines are
// printed, selected or as context; a printer decides how they look, and
// what a file's end prints (a count, a name, a note, statistics). Tested by
// tests/tool.
#ifndef REGEXP_GREP_PRINTER_HPP
#define REGEXP_GREP_PRINTER_HPP

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "byte_search.hpp"
#include "output.hpp"
#include "utf8_decoder.hpp"

namespace grep {

// How the output looks, and how lines are searched: the same for every input of a run.
struct Style {
    bool showNames = false;
    std::optional<Colors> colors;         // none: no color
    std::optional<std::u16string> templ;  // -r
    // The bytes of which every selected line holds one (line_literals.hpp):
    // a line without any is passed over undecoded. Null: none helps.
    // literalsDecide: a line that holds one matches, and is not decoded
    // until its matches are needed.
    std::shared_ptr<const ByteSearch> lineLiterals;
    bool literalsDecide = false;
    // Otherwise lines are first searched a block at a time (see main.cpp for
    // when): those of text, and those of a binary file (pieces between NULs).
    bool textBlockSearch = false, binaryBlockSearch = false;
};

// Of one search, for --json's statistics.
struct SearchStats {
    bool reported = false;  // a line was printed as a JSON message
    std::uint64_t nanos = 0, bytesSearched = 0, bytesPrinted = 0, matchedLines = 0, matches = 0;
};

struct FileResult {
    bool selected = false;  // a line was selected
    bool failed = false;    // the input could not be read to its end
    bool printed = false;   // a line (or a group of -o) was written
    SearchStats stats;
};

// A line to print.
struct LineView {
    std::string_view visible;  // its bytes without the terminator and the CR of a CRLF ending
    bool crlf = false;
    bool terminated = true;
    std::uint64_t number = 0, offset = 0;  // offset: of its first byte in the input
    Utf8Decoder &decoder;                  // decodes it, and maps its units to bytes
    std::optional<std::u16string_view> text;  // the decoder's decoding of it, when done

    std::u16string_view Text() {
        if (!text) text = decoder.Decode(visible);
        return *text;
    }
};

// How an input ended.
struct FileEnd {
    std::uint64_t selectedLines = 0, matches = 0;
    bool binaryMatched = false;  // a binary file's selected line was not printed
    std::uint64_t bytesSearched = 0;
};

class Printer {
public:
    virtual ~Printer() = default;
    // A new input, named `name`; separatorFirst: output was printed before it.
    virtual void Start(const std::string &name, Output &out, bool separatorFirst) = 0;
    virtual void Line(bool selected, LineView &line) = 0;
    virtual void Finish(const FileEnd &end, FileResult &result) = 0;
};

}  // namespace grep

#endif
