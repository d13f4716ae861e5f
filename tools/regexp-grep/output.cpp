// Output: direct output collects up to kFlushSize bytes before it writes
// them, unless line-buffered, and writes a longer run of a line (a long
// line's bytes) without a copy; held output only collects.
#include "output.hpp"

#include <cstdio>
#include <cstring>

namespace grep {

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}

// Entries apply from left to right, so a later one overrides an earlier: "mt=01;32:ms=31" leaves
// contextMatch at "01;32" and selectedMatch at "31".
Colors Colors::FromEnvironment(std::string_view value) {
    Colors colors;
    std::string_view rest = value;
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::string_view entry = rest.substr(0, colon);
        // The last entry has no colon and must empty rest by hand: npos + 1 wraps to 0, so substr
        // would return the same text and the loop would never end.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        std::size_t equals = entry.find('=');
        std::string_view name = entry.substr(0, equals);
        if (equals == std::string_view::npos) {
            if (name == "ne") colors.eraseLine = false;
            continue;
        }
        std::string code(entry.substr(equals + 1));
        // Only digits and semicolons may enter the escape sequence that Paint builds. An empty
        // code passes, and Paint then leaves that part uncoloured.
        if (code.find_first_not_of("0123456789;") != std::string::npos) continue;
        if (name == "mt") colors.selectedMatch = colors.contextMatch = code;
        else if (name == "ms") colors.selectedMatch = code;
        else if (name == "mc") colors.contextMatch = code;
        else if (name == "fn") colors.fileName = code;
        else if (name == "ln") colors.lineNumber = code;
        else if (name == "bn") colors.byteOffset = code;
        else if (name == "se") colors.separator = code;
    }
    return colors;
}

void Colors::Paint(std::string &out, const std::string &color, std::string_view text) const {
    if (color.empty()) {
        out.append(text);
        return;
    }
    out.append("\33[").append(color).append(eraseLine ? "m\33[K" : "m");
    out.append(text);
    out.append(eraseLine ? "\33[m\33[K" : "\33[m");
}

void Output::Append(std::string_view bytes) {
    if (!m_direct || bytes.size() < kFlushSize) {
        m_out.append(bytes);
        return;
    }
    // What was collected earlier goes out first, or the long run would overtake it. This empties
    // m_out, so bytes must not be a view into Text().
    WriteOut();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void Output::EndLine() {
    if (m_direct && (m_lineBuffered || m_out.size() >= kFlushSize)) {
        WriteOut();
        if (m_lineBuffered) std::fflush(stdout);
    }
}

void Output::Message(const std::string &text) {
    const std::string line = std::string(kProgram) + ": " + text + "\n";
    if (!m_direct) {
        m_err.append(line);
        return;
    }
    // Both steps are needed to put the message after the output so far: WriteOut hands m_out to
    // stdio, and the flush empties stdio's own buffer before stderr is written.
    WriteOut();
    std::fflush(stdout);
    std::fputs(line.c_str(), stderr);
}

void Output::Finish() {
    if (m_direct) WriteOut();
}

void Output::WriteOut() {
    std::fwrite(m_out.data(), 1, m_out.size(), stdout);
    m_out.clear();
}

}  // namespace grep
