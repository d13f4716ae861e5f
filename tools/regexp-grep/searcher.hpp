// Searcher: searches one input and writes what grep would: selected lines
// with their context and '--' between groups, or their matches (-o), their
// rewritten form (-r), a count (-c), the file's name (-l, -L), or the note
// that a binary file matches. It stops reading as soon as the answer is
// known (-q, -l, -L, -m). One Searcher per search thread; it keeps its
// buffers from file to file. Tested by tests/tool.
#ifndef REGEXP_GREP_SEARCHER_HPP
#define REGEXP_GREP_SEARCHER_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.hpp"
#include "matcher.hpp"
#include "options.hpp"
#include "output.hpp"
#include "utf8_decoder.hpp"

namespace grep {

// How the output looks: the same for every file of a run.
struct Style {
    bool showNames = false;
    std::optional<Colors> colors;       // none: no color
    std::optional<std::u16string> templ;  // -r
    // Lines are first searched a block at a time (see main.cpp for when):
    // those of text, and those of a binary file (pieces between NULs).
    bool textBlockSearch = false, binaryBlockSearch = false;
};

struct FileResult {
    bool selected = false;  // a line was selected
    bool failed = false;    // the input could not be read to its end
    bool printed = false;   // a line (or a group of -o) was written
};

class Searcher {
public:
    Searcher(const Options &options, const Style &style, Matcher &matcher)
        : m_options(options), m_style(style), m_matcher(matcher) {}

    // Searches the input fd, named `name` in the output. separatorFirst: a
    // '--' goes before the first group of context (something was printed before).
    FileResult Run(int fd, const std::string &name, Output &out, bool separatorFirst);

private:
    struct Saved {  // a line kept for the before-context
        std::string bytes;
        bool crlf = false;
        std::uint64_t number = 0, offset = 0;
    };

    void PrintLine(bool selected, std::string_view visible, bool crlf, std::uint64_t number, std::uint64_t offset,
                   Utf8Decoder &decoder, std::u16string_view text);
    void PrintContext(std::string_view visible, bool crlf, std::uint64_t number, std::uint64_t offset,
                      Utf8Decoder &decoder);
    void PrintMatches(std::string_view visible, std::uint64_t number, std::uint64_t offset, Utf8Decoder &decoder,
                      std::u16string_view text);
    void AppendLine(bool selected, std::string_view visible, Utf8Decoder &decoder, std::u16string_view text);
    void Prefix(char separator, std::uint64_t number, std::uint64_t offset);
    void Paint(const std::string &color, std::string_view text);
    void Separator(std::uint64_t number);
    void OpenBlock(LineReader &reader, bool binary);
    void SkipToCandidate(LineReader &reader, std::uint64_t &number, std::uint64_t before);
    void Remember(std::string_view visible, bool crlf, std::uint64_t number, std::uint64_t offset);
    void RememberLast(std::string_view lines, std::uint64_t number, std::uint64_t offset, std::uint64_t before,
                      char secondEnd);
    void PrintRemembered();
    void EndLine();

    const Options &m_options;
    const Style &m_style;
    Matcher &m_matcher;
    LineReader m_reader;
    Utf8Decoder m_decoder;         // the line being searched
    Utf8Decoder m_contextDecoder;  // a line of before-context, to color its matches
    std::vector<Saved> m_saved;    // the before-context, oldest first: at most -B lines directly before the current one
    std::size_t m_savedCount = 0;

    // The block: the complete lines that the reader holds, decoded at once
    // (lines are then views into it), [m_blockStart, m_blockEnd) of the
    // stream; m_blockUnit is its unit at the reader's position. Block search
    // searches it a window at a time and passes over the lines before the
    // line where a match begins unread; that line is then searched alone, as
    // every line is.
    Utf8Decoder m_blockDecoder;
    std::string_view m_blockBytes;  // in the reader's buffer, which holds them until the block is read
    std::u16string_view m_block;
    bool m_blockValid = false;
    std::uint64_t m_blockStart = 0, m_blockEnd = 0;
    std::size_t m_blockUnit = 0;
    char16_t m_blockFirstEnd = u'\n';   // the terminator
    char16_t m_blockSecondEnd = u'\n';  // the terminator, or NUL, which ends a line of a binary file too
    // Units searched in one call (the library copies them): grows while
    // nothing is found, shrinks to a few times the distance to a match.
    std::size_t m_window = 4096;

    // Of the file being searched:
    const std::string *m_name = nullptr;
    Output *m_out = nullptr;
    bool m_separatorPending = false;  // a '--' goes before the first group
    bool m_printedAny = false;
    std::uint64_t m_lastPrinted = 0;  // number of the last line printed (or passed over by -o as context)
};

}  // namespace grep

#endif
