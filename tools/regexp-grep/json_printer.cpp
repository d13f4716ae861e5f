// JsonPrinter: the messages are written field by field in ripgrep's order
// (the summary's keys sorted, as ripgrep writes that one), strings escaped
// as JSON requires (control characters as \n, \t and the like or \u00XX).
#include "json_printer.hpp"

#include <cstdio>

#include "regexp.hpp"

namespace grep {

namespace {

// Writes one JSON message per printed line, framed by a begin and an end message for each input
// that prints something. Start resets the statistics and the clock; the first Line emits begin,
// and the reported flag it sets is what lets Finish write end and hand the statistics to the
// result. Text goes through Data, which asks IsUtf8 whether to write it as an escaped string or as
// base64. Emit counts the bytes of the begin, match and context messages. Summary stands apart
// from this state and formats only the totals it is given.
bool IsUtf8(std::string_view bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    // Room for a surrogate pair, the most one character decodes to. The units are thrown away;
    // only the length matters.
    char16_t units[2];
    while (p < end) {
        char16_t *out = units;
        std::size_t length = regexp::decode_utf8_char(p, end, out);
        // In valid UTF-8 a byte from 0x80 up is always part of a longer sequence, so a length of 1
        // here means that the decoder found no valid character.
        if (length == 1 && *p >= 0x80) return false;
        p += length;
    }
    return true;
}

// Each three bytes form a 24-bit group that is cut into four 6-bit digits; a short last group is
// filled with zero bits and padded with '='. The two bytes of Hi make the group 0x486900, whose
// digits 18, 6 and 36 give SGk=.
std::string Base64(std::string_view bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(digits[group >> 18 & 63]);
        out.push_back(digits[group >> 12 & 63]);
        out.push_back(i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? digits[group & 63] : '=');
    }
    return out;
}

// Adds the surrounding quotes itself. Bytes from 0x80 up are copied as they are, so the text must
// already be valid UTF-8 for the result to be valid JSON.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // Without the cast, a platform with signed char would see bytes from 0x80 up as
            // negative and escape them too.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out.push_back(c);
            }
        }
    }
    return out + "\"";
}

// {"text":...} for UTF-8, else {"bytes":...}.
std::string Data(std::string_view bytes) {
    return IsUtf8(bytes) ? "{\"text\":" + Quoted(bytes) + "}" : "{\"bytes\":\"" + Base64(bytes) + "\"}";
}

// Seconds with six decimals, quotes included: 1500000 nanoseconds give "0.001500s".
std::string Human(std::uint64_t nanos) {
    char text[40];
    std::snprintf(text, sizeof text, "\"%.6fs\"", static_cast<double>(nanos) / 1e9);
    return text;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

}  // namespace

void JsonPrinter::Start(const std::string &name, Output &out, bool) {
    m_name = &name;
    m_out = &out;
    m_start = std::chrono::steady_clock::now();
    m_stats = SearchStats();
}

// The message must bring its own line feed, which is counted in bytesPrinted with the rest.
void JsonPrinter::Emit(const std::string &message) {
    m_out->Text().append(message);
    m_stats.bytesPrinted += message.size();
    m_out->EndLine();
}

void JsonPrinter::Line(bool selected, LineView &line) {
    if (!m_stats.reported) {
        m_stats.reported = true;
        Emit("{\"type\":\"begin\",\"data\":{\"path\":" + Data(*m_name) + "}}\n");
    }
    // Rebuilds the line with its ending. A last line without a terminator gets none, so the
    // message shows the input's real bytes.
    std::string bytes(line.visible);
    if (line.crlf) bytes.push_back('\r');
    if (line.terminated) bytes.push_back(m_options.nullData ? '\0' : '\n');
    std::string submatches;
    if (selected) {
        ++m_stats.matchedLines;
        m_matcher.ForEach(line.Text(), [&](regexp::Span span) {
            // Offsets are bytes from the start of the line, with end exclusive: bar in foo bar has
            // start 4 and end 7. Empty matches are listed too, with start equal to end.
            std::size_t begin = line.decoder.ByteOffset(span.begin), end = line.decoder.ByteOffset(span.end);
            if (!submatches.empty()) submatches.push_back(',');
            submatches += "{\"match\":" + Data(line.visible.substr(begin, end - begin)) + ",\"start\":" + Number(begin) +
                          ",\"end\":" + Number(end) + "}";
            ++m_stats.matches;
        });
    }
    Emit(std::string("{\"type\":\"") + (selected ? "match" : "context") + "\",\"data\":{\"path\":" + Data(*m_name) +
         ",\"lines\":" + Data(bytes) + ",\"line_number\":" + Number(line.number) +
         ",\"absolute_offset\":" + Number(line.offset) + ",\"submatches\":[" + submatches + "]}}\n");
}

void JsonPrinter::Finish(const FileEnd &end, FileResult &result) {
    // An input without a printed line leaves result.stats as it was.
    if (!m_stats.reported) return;
    m_stats.nanos = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start).count());
    m_stats.bytesSearched = end.bytesSearched;
    const SearchStats &s = m_stats;
    std::string message = "{\"type\":\"end\",\"data\":{\"path\":" + Data(*m_name) +
                          ",\"binary_offset\":null,\"stats\":{\"elapsed\":{\"secs\":" + Number(s.nanos / 1000000000) +
                          ",\"nanos\":" + Number(s.nanos % 1000000000) + ",\"human\":" + Human(s.nanos) +
                          "},\"searches\":1,\"searches_with_match\":" + Number(s.matchedLines > 0) +
                          ",\"bytes_searched\":" + Number(s.bytesSearched) + ",\"bytes_printed\":" +
                          Number(s.bytesPrinted) + ",\"matched_lines\":" + Number(s.matchedLines) +
                          ",\"matches\":" + Number(s.matches) + "}}}\n";
    // Appended directly and not through Emit, because the message already states bytes_printed;
    // its own size is not part of that figure.
    m_out->Text().append(message);
    m_out->EndLine();
    result.stats = m_stats;
}

// Returns the message with its line feed and writes nothing. elapsed_total comes from
// elapsedNanos, while the elapsed inside stats comes from total.nanos.
std::string JsonPrinter::Summary(const SearchStats &total, std::uint64_t searches, std::uint64_t searchesWithMatch,
                                 std::uint64_t elapsedNanos) {
    auto elapsed = [](std::uint64_t nanos) {
        return "{\"human\":" + Human(nanos) + ",\"nanos\":" + Number(nanos % 1000000000) +
               ",\"secs\":" + Number(nanos / 1000000000) + "}";
    };
    return "{\"data\":{\"elapsed_total\":" + elapsed(elapsedNanos) + ",\"stats\":{\"bytes_printed\":" +
           Number(total.bytesPrinted) + ",\"bytes_searched\":" + Number(total.bytesSearched) +
           ",\"elapsed\":" + elapsed(total.nanos) + ",\"matched_lines\":" + Number(total.matchedLines) +
           ",\"matches\":" + Number(total.matches) + ",\"searches\":" + Number(searches) +
           ",\"searches_with_match\":" + Number(searchesWithMatch) + "}},\"type\":\"summary\"}\n";
}

}  // namespace grep
