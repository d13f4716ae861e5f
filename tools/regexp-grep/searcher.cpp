// Searcher: one pass over the lines. A selected line first prints the lines
// kept for its before-context, then itself, and opens its after-context;
// once -m's count is reached only the after-context is printed (selected
// lines too, as context), then reading stops. A binary file's NUL bytes end
// lines (as grep's do), and its first selected line that would be printed
// ends the search with a note instead.
#include "searcher.hpp"

#include "scan.hpp"

#include <algorithm>
#include <cstring>

namespace grep {

FileResult Searcher::Run(int fd, const std::string &name, Output &out, bool separatorFirst) {
    m_printer.Start(name, out, separatorFirst);
    m_savedCount = 0;
    const Options &o = m_options;
    const bool detectBinary = o.binaryFiles != BinaryFiles::Text && !o.nullData;
    const bool skipBinary = o.binaryFiles == BinaryFiles::WithoutMatch;
    const bool printLines = !o.quiet && o.listFiles == ListFiles::None && !o.count;
    const bool everyLine = printLines && o.passthru;  // every line printed: the others as context
    const std::uint64_t after = o.AfterContext(), before = everyLine ? 0 : o.BeforeContext();
    if (m_saved.size() < before) m_saved.resize(static_cast<std::size_t>(std::min<std::uint64_t>(before, 1 << 16)));

    LineReader &reader = m_reader;
    reader.Open(fd, o.nullData ? '\0' : '\n', detectBinary);
    FileResult result;
    FileEnd end;
    // -m 0 reads nothing; -I: a binary file is searched no further than its first block, and matches nothing.
    bool skipped = (o.maxCount && *o.maxCount == 0) ||
                   (detectBinary && skipBinary && reader.Peek() && reader.FirstBlockHadNul());
    Line line;
    std::uint64_t number = 0, afterLeft = 0;
    bool trailing = false;  // -m's count is reached: only after-context follows
    // Printing a match needs the line's own decoding, which maps its units to bytes.
    const bool lineDecoded = m_style.colors || o.onlyMatching || m_style.templ || o.column || o.json;
    const ByteSearch *literals = m_style.lineLiterals.get();
    const char firstEnd = o.nullData ? '\0' : '\n';
    m_blockValid = false;
    while (!skipped) {
        const bool passing = afterLeft == 0 && !trailing && !everyLine;  // lines that cannot match are not printed
        if (literals) {
            if (passing && !o.invert)
                SkipToLiteral(reader, number, printLines ? before : 0, firstEnd,
                              detectBinary && reader.SawNul() ? '\0' : firstEnd);
        } else {
            if (!m_blockValid) OpenBlock(reader, detectBinary && reader.SawNul());
            bool binaryBlock = m_blockSecondEnd != m_blockFirstEnd;
            bool blockSearch = binaryBlock ? m_style.binaryBlockSearch : m_style.textBlockSearch;
            if (m_blockValid && blockSearch && passing) SkipToCandidate(reader, number, printLines ? before : 0);
        }
        if (!reader.Next(line)) break;
        bool inBlock = m_blockValid;
        std::size_t lineUnit = m_blockUnit, lineUnitEnd = 0;
        if (inBlock) {  // the line's units, and the block's unit kept at the reader's position
            std::size_t feed = FindUnit(m_block, m_blockUnit, m_blockFirstEnd, m_blockSecondEnd);
            lineUnitEnd = feed == std::u16string_view::npos ? m_block.size() : feed;
            m_blockUnit = feed == std::u16string_view::npos ? m_block.size() : feed + 1;
            m_blockValid = reader.Position() < m_blockEnd;
        }
        ++number;
        if (detectBinary && skipBinary && reader.SawNul()) break;
        bool crlf = !o.nullData && line.terminated && !line.bytes.empty() && line.bytes.back() == '\r';
        std::string_view visible = crlf ? line.bytes.substr(0, line.bytes.size() - 1) : line.bytes;
        if (trailing) {
            if (afterLeft == 0) break;
            PrintContext(visible, crlf, line.terminated, number, line.offset, m_decoder);
            --afterLeft;
            continue;
        }
        const bool fromBlock = inBlock && !lineDecoded;
        // A line that holds none of the literals cannot match, undecoded.
        std::optional<std::u16string_view> text;
        const bool holdsLiteral = !literals || literals->Find(visible) != ByteSearch::npos;
        if (holdsLiteral && (!m_style.literalsDecide || o.countMatches))
            text = fromBlock ? m_block.substr(lineUnit, lineUnitEnd - lineUnit - (crlf ? 1 : 0))
                             : m_decoder.Decode(visible);
        const bool matches = m_style.literalsDecide ? holdsLiteral : text && m_matcher.Matches(*text);
        LineView view{visible, crlf, line.terminated, number, line.offset, m_decoder,
                      fromBlock ? std::nullopt : text};
        if (matches == o.invert) {
            if (!printLines) continue;
            if (afterLeft > 0 || everyLine) {
                m_printer.Line(false, view);
                if (afterLeft > 0) --afterLeft;
            } else if (before > 0) {
                Remember(visible, crlf, number, line.offset);
            }
            continue;
        }
        ++end.selectedLines;
        result.selected = true;
        if (o.countMatches) end.matches += o.invert ? 1 : MatchesIn(*text);
        if (o.quiet || o.listFiles != ListFiles::None) break;
        if (printLines) {
            if (detectBinary && reader.SawNul()) {
                end.binaryMatched = true;
                break;
            }
            PrintRemembered();
            m_printer.Line(true, view);
            result.printed = true;
            afterLeft = after;
        }
        if (o.maxCount && end.selectedLines >= *o.maxCount) {
            if (!printLines || afterLeft == 0) break;
            trailing = true;
        }
    }
    if (reader.Error() != 0) {
        result.failed = true;
        if (!o.noMessages) out.Message(name + ": " + std::strerror(reader.Error()));
    }
    end.bytesSearched = reader.Position();
    m_printer.Finish(end, result);
    return result;
}

std::uint64_t Searcher::MatchesIn(std::u16string_view text) {
    std::uint64_t matches = 0;
    m_matcher.ForEach(text, [&](regexp::Span) { ++matches; });
    return matches;
}

void Searcher::PrintContext(std::string_view visible, bool crlf, bool terminated, std::uint64_t number,
                            std::uint64_t offset, Utf8Decoder &decoder) {
    LineView view{visible, crlf, terminated, number, offset, decoder, std::nullopt};
    m_printer.Line(false, view);
}

// Decodes the complete lines that the reader holds, if it holds any.
void Searcher::OpenBlock(LineReader &reader, bool binary) {
    std::string_view pending = reader.Pending();
    if (pending.empty()) return;
    m_blockBytes = pending;
    m_block = m_blockDecoder.Decode(pending);
    m_blockStart = reader.Position();
    m_blockEnd = m_blockStart + pending.size();
    m_blockUnit = 0;
    m_blockValid = true;
    m_blockFirstEnd = m_options.nullData ? u'\0' : u'\n';
    m_blockSecondEnd = binary ? u'\0' : m_blockFirstEnd;
}

// Passes over the lines before the next one that may match, counting them
// and keeping the last `before` of them for the context.
void Searcher::SkipToCandidate(LineReader &reader, std::uint64_t &number, std::uint64_t before) {
    constexpr std::size_t kLeastWindow = 512, kLargestWindow = 1 << 14;
    std::uint64_t position = reader.Position();
    std::size_t windowEnd = m_block.size();  // a line's end
    if (m_block.size() - m_blockUnit > m_window) {
        std::size_t feed = FindUnit(m_block, m_blockUnit + m_window, m_blockFirstEnd, m_blockSecondEnd);
        if (feed != std::u16string_view::npos) windowEnd = feed + 1;
    }
    std::u16string_view window = m_block.substr(m_blockUnit, windowEnd - m_blockUnit);
    std::optional<std::size_t> begin = m_matcher.FindStart(window);
    std::size_t lineStart = windowEnd;
    if (begin) {
        std::size_t feed = FindLastUnit(window, *begin, m_blockFirstEnd, m_blockSecondEnd);
        lineStart = m_blockUnit + (feed == std::u16string_view::npos ? 0 : feed + 1);
        m_window = std::max(kLeastWindow, std::min(4 * *begin, kLargestWindow));
    } else {
        m_window = std::min(2 * m_window, kLargestWindow);
    }
    if (lineStart == m_blockUnit) return;
    std::size_t bytes = m_blockDecoder.ByteOffset(lineStart) - static_cast<std::size_t>(position - m_blockStart);
    Pass(reader, m_blockBytes.substr(static_cast<std::size_t>(position - m_blockStart), bytes), number, before,
         static_cast<char>(m_blockFirstEnd), static_cast<char>(m_blockSecondEnd));
    m_blockUnit = lineStart;
    m_blockValid = reader.Position() < m_blockEnd;
}

// Passes over the complete lines that the reader holds before the first
// that holds one of the literals (all of them when none does).
void Searcher::SkipToLiteral(LineReader &reader, std::uint64_t &number, std::uint64_t before, char firstEnd,
                             char secondEnd) {
    const std::string_view pending = reader.Pending();
    if (pending.empty()) return;
    std::size_t lineStart = pending.size();
    const std::size_t found = m_style.lineLiterals->Find(pending);
    if (found != ByteSearch::npos) {
        const std::size_t end = FindLastByte(pending, found, firstEnd, secondEnd);
        lineStart = end == std::string_view::npos ? 0 : end + 1;
    }
    if (lineStart > 0) Pass(reader, pending.substr(0, lineStart), number, before, firstEnd, secondEnd);
}

void Searcher::Pass(LineReader &reader, std::string_view passed, std::uint64_t &number, std::uint64_t before,
                    char firstEnd, char secondEnd) {
    if (before > 0) RememberLast(passed, number, reader.Position(), before, firstEnd, secondEnd);
    number += CountBytes(passed, firstEnd, secondEnd);
    reader.Skip(passed.size());
}

// Keeps the last `before` lines of `lines` (whole lines, each ending with
// firstEnd or secondEnd; the first is line number + 1, at the stream offset
// `offset`).
void Searcher::RememberLast(std::string_view lines, std::uint64_t number, std::uint64_t offset,
                            std::uint64_t before, char firstEnd, char secondEnd) {
    const char ends[] = {firstEnd, secondEnd};
    const std::string_view endSet(ends, 2);
    std::size_t start = lines.size(), kept = 0;
    while (start > 0 && kept < before) {  // start: the first byte of the earliest line kept
        std::size_t feed = start >= 2 ? lines.find_last_of(endSet, start - 2) : std::string_view::npos;
        start = feed == std::string_view::npos ? 0 : feed + 1;
        ++kept;
    }
    std::uint64_t first = number + CountBytes(lines.substr(0, start), firstEnd, secondEnd);
    for (std::size_t i = 0; i < kept; ++i) {
        std::size_t end = lines.find_first_of(endSet, start);
        std::string_view bytes = lines.substr(start, end - start);
        bool crlf = !bytes.empty() && bytes.back() == '\r';
        Remember(crlf ? bytes.substr(0, bytes.size() - 1) : bytes, crlf, first + i + 1, offset + start);
        start = end + 1;
    }
}

void Searcher::Remember(std::string_view visible, bool crlf, std::uint64_t number, std::uint64_t offset) {
    if (m_savedCount == m_saved.size()) {
        std::rotate(m_saved.begin(), m_saved.begin() + 1, m_saved.end());
        --m_savedCount;
    }
    Saved &saved = m_saved[m_savedCount++];
    saved.bytes.assign(visible);
    saved.crlf = crlf;
    saved.number = number;
    saved.offset = offset;
}

void Searcher::PrintRemembered() {
    for (std::size_t i = 0; i < m_savedCount; ++i) {
        const Saved &saved = m_saved[i];
        PrintContext(saved.bytes, saved.crlf, true, saved.number, saved.offset, m_contextDecoder);
    }
    m_savedCount = 0;
}

}  // namespace grep
