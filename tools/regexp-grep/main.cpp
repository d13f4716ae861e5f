// regexp-grep: prints the lines of UTF-8 text files that match patterns of
// the regexp library, or the expansion of a replacement template for each.
// Each line is converted to UTF-16 (invalid bytes as lone surrogates, so
// they come back unchanged), stripped of the CR of a CRLF ending for the
// match, and matched with the patterns, which are compiled once. Exit status
// as grep: 0 selected, 1 none, 2 error. Tested by tests/tool.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "error_position.hpp"
#include "line_reader.hpp"
#include "options.hpp"
#include "regexp.hpp"

namespace grep {
namespace {

constexpr const char kProgram[] = "regexp-grep";
constexpr const char kStandardInputName[] = "(standard input)";

void Write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void Complain(const std::string &text) { std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str()); }

// Reports a pattern error with the pattern and a caret under the character
// where the compiler stopped, when that can be found.
void ReportPatternError(regexp::Session &session, const std::string &pattern, const regexp::Error &error) {
    std::string report = std::string("bad pattern: ") + error.what();
    if (error.code() == REE_NOMEMORY) report += " (the pattern is too large for the library's limits)";
    Complain(report);
    std::u16string wide = regexp::to_utf16(pattern);
    std::optional<std::size_t> at = FindErrorPosition(session, wide, error);
    std::string shown = "  " + pattern + "\n";
    if (at) {  // one blank (or tab) per character before the position
        shown += "  ";
        for (std::size_t i = 0; i < *at; ++i) {
            bool pairEnd = wide[i] >= 0xDC00 && wide[i] <= 0xDFFF && i > 0 && wide[i - 1] >= 0xD800 &&
                           wide[i - 1] <= 0xDBFF;
            if (!pairEnd) shown.push_back(wide[i] == u'\t' ? '\t' : ' ');
        }
        shown += "^\n";
    }
    std::fputs(shown.c_str(), stderr);
}

// Applies the configuration options; on a refusal names the option.
void Configure(regexp::Session &session, const Options &options) {
    using Setter = void (regexp::Session::*)(std::u16string_view);
    const struct {
        const std::optional<std::string> &value;
        const char *option;
        Setter set;
    } settings[] = {
        {options.specialChars, "--special-chars", &regexp::Session::set_special_chars},
        {options.wordChars, "--word-chars", &regexp::Session::set_word_chars},
        {options.digitChars, "--digit-chars", &regexp::Session::set_digit_chars},
        {options.lowercaseChars, "--lower-chars", &regexp::Session::set_lowercase_chars},
        {options.uppercaseChars, "--upper-chars", &regexp::Session::set_uppercase_chars},
    };
    for (const auto &setting : settings) {
        if (!setting.value) continue;
        try {
            (session.*setting.set)(regexp::to_utf16(*setting.value));
        } catch (const regexp::Error &error) {
            throw regexp::Error(error.code(), std::string(setting.option) + ": " + error.what());
        }
    }
    session.set_options((options.ignoreCase ? RE_OPT_IGNORECASE : 0u) |
                        (options.exactMatch ? RE_OPT_EXACTMATCH : 0u));
}

class Search {
public:
    Search(const Options &options, std::vector<regexp::Pattern> &patterns)
        : m_options(options), m_patterns(patterns) {
        if (options.replacement) m_template = regexp::to_utf16(*options.replacement);
        m_showNames = options.fileNames == FileNames::Always ||
                      (options.fileNames == FileNames::ByCount && options.files.size() > 1);
    }

    // Searches one stream; false when it could not be read to its end.
    bool Run(std::FILE *stream, const std::string &name) {
        LineReader reader(stream);
        std::string_view line;
        bool hasLineFeed = false;
        unsigned long long lineNumber = 0, selected = 0;
        while (reader.Next(line, hasLineFeed)) {
            ++lineNumber;
            bool crlf = hasLineFeed && !line.empty() && line.back() == '\r';
            m_text.clear();
            regexp::append_utf16(m_text, crlf ? line.substr(0, line.size() - 1) : line);
            regexp::Pattern *matched = FirstMatch();
            if ((matched != nullptr) == m_options.invert) continue;
            ++selected;
            m_anySelected = true;
            if (m_options.quiet) return true;
            if (m_options.count) continue;
            m_out.clear();
            Prefix(name, lineNumber);
            if (m_options.replacement) {
                regexp::append_utf8(m_out, matched->replace(m_template));
                m_out.append(crlf ? "\r\n" : "\n");
            } else {
                m_out.append(line);
                m_out.push_back('\n');
            }
            Write(m_out);
        }
        if (m_options.count && !m_options.quiet) {
            m_out.clear();
            if (m_showNames) m_out.append(name).push_back(':');
            m_out.append(std::to_string(selected)).push_back('\n');
            Write(m_out);
        }
        return !reader.Failed();
    }

    bool AnySelected() const { return m_anySelected; }

private:
    regexp::Pattern *FirstMatch() {
        for (regexp::Pattern &pattern : m_patterns)
            if (pattern.match(m_text)) return &pattern;
        return nullptr;
    }

    void Prefix(const std::string &name, unsigned long long lineNumber) {
        if (m_showNames) m_out.append(name).push_back(':');
        if (m_options.lineNumbers) m_out.append(std::to_string(lineNumber)).push_back(':');
    }

    const Options &m_options;
    std::vector<regexp::Pattern> &m_patterns;
    std::u16string m_template;
    bool m_showNames = false;
    bool m_anySelected = false;
    std::u16string m_text;  // the line being matched, reused
    std::string m_out;      // the output of one line, reused
};

int Main(int argc, char **argv) {
    Options options;
    try {
        switch (ParseCommandLine(argc, argv, options)) {
        case Request::Help: Write(kHelpText); return 0;
        case Request::Version: Write(std::string(kProgram) + " " REGEXP_VERSION_STRING "\n"); return 0;
        case Request::Search: break;
        }
    } catch (const UsageError &error) {
        Complain(error.what());
        std::fprintf(stderr, "Usage: %s [OPTION]... PATTERN [FILE]...\nTry '%s --help' for more information.\n",
                     kProgram, kProgram);
        return 2;
    }

    bool printDumps = options.dump;  // off while error positions are probed
    regexp::Settings settings;
    if (options.dump) settings.dump = [&printDumps](std::string_view text) {
        if (printDumps) Write(text);
    };
    regexp::Session session(std::move(settings));
    std::vector<regexp::Pattern> patterns;
    try {
        Configure(session, options);
    } catch (const regexp::Error &error) {
        Complain(error.message());
        return 2;
    }
    for (const std::string &pattern : options.patterns) {
        try {
            patterns.push_back(session.compile(regexp::to_utf16(pattern)));
        } catch (const regexp::Error &error) {
            printDumps = false;
            ReportPatternError(session, pattern, error);
            return 2;
        }
    }
    if (options.dump) return 0;

    Search search(options, patterns);
    bool failed = false;
    std::vector<std::string> files = options.files;
    if (files.empty()) files.emplace_back("-");
    for (const std::string &file : files) {
        bool standardInput = file == "-";
        std::FILE *stream = standardInput ? stdin : std::fopen(file.c_str(), "rb");
        const std::string &name = standardInput ? kStandardInputName : file;
        if (!stream) {
            if (!options.noMessages) Complain(file + ": " + std::strerror(errno));
            failed = true;
            continue;
        }
        errno = 0;
        bool complete = search.Run(stream, name);
        if (!complete && !options.noMessages) Complain(name + ": " + std::strerror(errno ? errno : EIO));
        failed |= !complete;
        if (!standardInput) std::fclose(stream);
        if (options.quiet && search.AnySelected()) return 0;
    }
    if (options.quiet && search.AnySelected()) return 0;
    return failed ? 2 : search.AnySelected() ? 0 : 1;
}

}  // namespace
}  // namespace grep

int main(int argc, char **argv) {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    int status = 2;
    try {
        status = grep::Main(argc, argv);
    } catch (const std::exception &error) {  // a library failure while matching, or no memory
        std::fprintf(stderr, "regexp-grep: %s\n", error.what());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "regexp-grep: write error: %s\n", std::strerror(errno));
        return 2;
    }
    return status;
}
