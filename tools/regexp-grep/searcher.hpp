// Searcher: searches one input and hands its printer what grep would print:
// the selected lines with their context (the lines before a selected line,
// kept as they pass, and those after it), or every line with --passthru; a
// file's end, with its count of lines and of matches. It stops reading as
// soon as the answer is known (-q, -l, -L, -m), and a binary file at its
// first selected line that would be printed. One Searcher per search thread;
// it keeps its buffers from file to file. With the style's line literals
// the bytes read are searched for them before any decoding: the lines
// before the first that holds one are passed over unread (SkipToLiteral),
// and a line that holds none is not decoded. Without them, a block of lines
// may be decoded and searched at once (OpenBlock, SkipToCandidate). The
// Matcher answers for one line. Tested by tests/tool.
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
#include "printer.hpp"
#include "utf8_decoder.hpp"

namespace grep {

class Searcher {
public:
    Searcher(const Options &options, const Style &style, Matcher &matcher, Printer &printer)
        : m_options(options), m_style(style), m_matcher(matcher), m_printer(printer) {}

    // Searches the input fd, named `name` in the output. separatorFirst: a
    // group separator goes before the first group of context (something was printed before).
    FileResult Run(int fd, const std::string &name, Output &out, bool separatorFirst);

private:
    struct Saved {  // a line kept for the before-context
        std::string bytes;
        bool crlf = false;
        std::uint64_t number = 0, offset = 0;
    };

    void PrintContext(std::string_view visible, bool crlf, bool terminated, std::uint64_t number,
                      std::uint64_t offset, Utf8Decoder &decoder);
    void OpenBlock(LineReader &reader, bool binary);
    void SkipToCandidate(LineReader &reader, std::uint64_t &number, std::uint64_t before);
    void SkipToLiteral(LineReader &reader, std::uint64_t &number, std::uint64_t before, char firstEnd,
                       char secondEnd);
    // Counts the whole lines of `passed`, the next unread bytes, keeps the
    // last `before` of them for the context, and passes over them.
    void Pass(LineReader &reader, std::string_view passed, std::uint64_t &number, std::uint64_t before,
              char firstEnd, char secondEnd);
    void Remember(std::string_view visible, bool crlf, std::uint64_t number, std::uint64_t offset);
    void RememberLast(std::string_view lines, std::uint64_t number, std::uint64_t offset, std::uint64_t before,
                      char firstEnd, char secondEnd);
    void PrintRemembered();
    // The matches a selected line counts for (--count-matches, --json).
    std::uint64_t MatchesIn(std::u16string_view text);

    const Options &m_options;
    const Style &m_style;
    Matcher &m_matcher;
    Printer &m_printer;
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
};

}  // namespace grep

#endif
