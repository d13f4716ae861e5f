// Output: where the output of one searched file goes. Direct output writes to
// standard output at once (flushed after each line when line-buffered);
// held output is kept, with the file's messages, until the file's turn in
// the stable order comes (see file_pool.hpp). Colors: the SGR sequences of
// GREP_COLORS's ms, mc, fn, ln, bn and se (and ne), with grep's defaults.
// Tested by tests/tool.
#ifndef REGEXP_GREP_OUTPUT_HPP
#define REGEXP_GREP_OUTPUT_HPP

#include <string>
#include <string_view>

namespace grep {

// The name that begins every message.
inline constexpr char kProgram[] = "regexp-grep";

struct Colors {
    std::string selectedMatch = "01;31", contextMatch = "01;31", fileName = "35", lineNumber = "32",
                byteOffset = "32", separator = "36";
    bool eraseLine = true;  // \33[K after each sequence; ne turns it off

    // The defaults changed by a GREP_COLORS value such as "ms=01;32:fn=34:ne";
    // unknown or malformed entries are ignored, as grep does.
    static Colors FromEnvironment(std::string_view value);

    // Appends text in the color (unchanged for an empty color).
    void Paint(std::string &out, const std::string &color, std::string_view text) const;
};

class Output {
public:
    Output(bool direct, bool lineBuffered) : m_direct(direct), m_lineBuffered(lineBuffered) {}

    std::string &Text() { return m_out; }  // append the output here, then call EndLine
    // Appends bytes, as Text().append does; direct output writes a long run
    // at once instead of copying it.
    void Append(std::string_view bytes);
    void EndLine();                        // one line is complete
    void Message(const std::string &text);  // "regexp-grep: TEXT" to standard error, after the output so far
    void Finish();                         // direct: writes what is left

    // Held output: what the file wrote to each stream.
    const std::string &HeldOut() const { return m_out; }
    const std::string &HeldErr() const { return m_err; }

private:
    void WriteOut();

    bool m_direct;
    bool m_lineBuffered;
    std::string m_out;
    std::string m_err;
};

}  // namespace grep

#endif
