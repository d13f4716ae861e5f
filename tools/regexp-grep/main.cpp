// regexp-grep: prints the lines of UTF-8 text files that match patterns of
// the regexp library (or their matches, counts, file names, or the lines
// rewritten by a replacement template), with grep's options and output
// formats. Each line is converted to UTF-16 (invalid bytes as lone
// surrogates, so they come back unchanged), stripped of the CR of a CRLF
// ending for the match, and searched with its length, so NUL is an ordinary
// character. Directories are searched recursively, files in parallel, each
// search thread on patterns of its own. Exit status as grep: 0 selected, 1
// none, 2 error. Tested by tests/tool.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "file_list.hpp"
#include "file_pool.hpp"
#include "matcher.hpp"
#include "options.hpp"
#include "output.hpp"
#include "regexp.hpp"
#include "searcher.hpp"

namespace grep {
namespace {

constexpr const char kStandardInputName[] = "(standard input)";
constexpr const char16_t kDefaultSpecialChars[] = u"^$\\.[-]*+?(){}|";
constexpr std::size_t kEscapeRole = 2, kAlternationRole = 14;  // places in the special-character list

void Write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void Complain(const std::string &text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
}

// Reports a pattern error with the pattern and a caret under the character
// where the compiler stopped, when the library tells it.
void ReportPatternError(const std::string &pattern, const regexp::Error &error) {
    Complain(std::string("bad pattern: ") + error.what());
    std::u16string wide = regexp::to_utf16(pattern);
    std::string shown = "  " + pattern + "\n";
    if (error.offset() != REX_UNSET) {  // one blank (or tab) per character before the position
        std::size_t at = std::min(error.offset(), wide.size());
        shown += "  ";
        for (std::size_t i = 0; i < at; ++i) {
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

// The patterns as the library reads them: with -F every special character escaped.
std::vector<std::u16string> PatternTexts(const Options &options, std::u16string_view special) {
    std::vector<std::u16string> texts;
    for (const std::string &pattern : options.patterns) {
        std::u16string text = regexp::to_utf16(pattern);
        if (options.fixedStrings) {
            std::u16string escaped;
            for (char16_t c : text) {
                if (special.find(c) != std::u16string_view::npos) escaped.push_back(special[kEscapeRole]);
                escaped.push_back(c);
            }
            text = std::move(escaped);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// What each search thread compiles: the patterns one by one, or (when there
// are several, each compiles alone and no template needs a pattern's own
// groups) joined as the alternatives of one pattern, which answers the same
// question in one pass over a line.
struct PatternPlan {
    std::vector<std::u16string> texts;

    std::vector<regexp::Pattern> Compile(regexp::Session &session) const {
        std::vector<regexp::Pattern> patterns;
        for (const std::u16string &text : texts) patterns.push_back(session.compile(text));
        return patterns;
    }
};

PatternPlan Join(const std::vector<std::u16string> &texts, char16_t alternation, regexp::Session &session) {
    if (texts.size() < 2) return {texts};
    std::u16string joined;
    for (const std::u16string &text : texts) {
        if (!joined.empty()) joined.push_back(alternation);
        joined.append(text);
    }
    try {
        session.compile(joined);
    } catch (const regexp::Error &) {  // too large together
        return {texts};
    }
    return {{joined}};
}

// Whether the lines can be searched a block at a time: the patterns hold no
// anchor, so a pattern matches a line's text wherever the text stands; and
// every line is searched alone (no -x, -v or -z).
bool BlockSearchable(const Options &options, const std::vector<std::u16string> &texts, std::u16string_view special) {
    return !options.exactMatch && !options.invert && !options.nullData &&
           std::none_of(texts.begin(), texts.end(), [&](const std::u16string &text) {
               return text.find_first_of(special.substr(0, 2)) != std::u16string::npos;
           });
}

// Whether a pattern is searched faster a block of lines at a time than line
// by line: the library finds the starts of a pattern that begins with a few
// literal characters quickly in a long text, and searches other patterns
// (here: also any with alternatives) faster one line at a time, unless the
// lines are very short, as the pieces of a binary file are.
bool BeginsWithLiteral(std::u16string_view text, std::u16string_view special) {
    constexpr std::size_t kLeastLiteral = 3;
    if (text.find(special[kAlternationRole]) != std::u16string_view::npos) return false;
    std::size_t literal = std::min(text.find_first_of(special), text.size());
    // A quantifier (* + ? or a bound) takes the last literal character.
    if (literal > 0 && literal < text.size() &&
        (special.substr(7, 3).find(text[literal]) != std::u16string_view::npos || text[literal] == special[12]))
        --literal;
    return literal >= kLeastLiteral;
}

bool ColorWanted(Color color) {
    if (color != Color::Auto) return color == Color::Always;
    const char *term = std::getenv("TERM");
    return isatty(1) && term && std::strcmp(term, "dumb") != 0;
}

// Searches one input into out.
FileResult SearchInput(Searcher &searcher, const Input &input, const Options &options, Output &out,
                       bool separatorFirst) {
    FileResult failed;
    failed.failed = true;
    if (!input.problem.empty()) {
        if (!options.noMessages) out.Message(input.path + ": " + input.problem);
        return failed;
    }
    if (input.path == "-") return searcher.Run(0, kStandardInputName, out, separatorFirst);
    int fd = open(input.path.c_str(), O_RDONLY);
    if (fd < 0) {
        if (!options.noMessages)
            out.Message(input.path + ": " + std::strerror(errno));
        return failed;
    }
    FileResult result = searcher.Run(fd, input.path, out, separatorFirst);
    close(fd);
    return result;
}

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
    } catch (const PatternFileError &error) {
        Complain(error.what());
        return 2;
    }

    bool printDumps = options.dump;  // on for the first compile of each pattern only
    regexp::Settings settings;
    if (options.dump) settings.dump = [&printDumps](std::string_view text) {
        if (printDumps) Write(text);
    };
    regexp::Session session(std::move(settings));
    try {
        Configure(session, options);
    } catch (const regexp::Error &error) {
        Complain(error.message());
        return 2;
    }
    std::u16string special = options.specialChars ? regexp::to_utf16(*options.specialChars) : kDefaultSpecialChars;
    std::vector<std::u16string> texts = PatternTexts(options, special);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        try {
            session.compile(texts[i]);
        } catch (const regexp::Error &error) {
            printDumps = false;
            ReportPatternError(regexp::to_utf8(texts[i]), error);
            return 2;
        }
    }
    printDumps = false;
    if (options.dump) return 0;
    PatternPlan plan = options.replacement ? PatternPlan{texts} : Join(texts, special[kAlternationRole], session);

    Style style;
    style.showNames = options.fileNames == FileNames::Always ||
                      (options.fileNames == FileNames::ByCount &&
                       (options.files.size() > 1 || AnyDirectoryOperand(options)));
    if (ColorWanted(options.color)) style.colors = Colors::FromEnvironment(std::getenv("GREP_COLORS"));
    if (options.replacement) style.templ = regexp::to_utf16(*options.replacement);
    style.binaryBlockSearch = BlockSearchable(options, plan.texts, special);
    style.textBlockSearch =
        style.binaryBlockSearch && plan.texts.size() == 1 && BeginsWithLiteral(plan.texts[0], special);
    std::optional<std::u16string> wordChars;
    if (options.wordMatch && !options.exactMatch)
        wordChars = options.wordChars ? regexp::to_utf16(*options.wordChars) : RE_DEFAULT_WORDCHARS;
    const unsigned flags = options.nullData ? regexp::past_line_feeds : 0u;
    if (options.files.empty() && isatty(0))
        Complain("reading standard input from the terminal (end it with Ctrl-D); give files or directories to search");

    // One file, or one thread: searched here, its output written as it is found.
    unsigned threads = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    if (options.files.size() <= 1 && !AnyDirectoryOperand(options)) threads = 1;
    std::vector<std::unique_ptr<Matcher>> matchers;
    std::vector<std::unique_ptr<Searcher>> searchers;
    for (unsigned worker = 0; worker < threads; ++worker) {
        matchers.push_back(std::make_unique<Matcher>(plan.Compile(session), wordChars, flags));
        searchers.push_back(std::make_unique<Searcher>(options, style, *matchers.back()));
    }

    const bool lineBuffered = options.lineBuffered || isatty(1);
    const bool contextGiven = options.after || options.before || options.context;
    bool anySelected = false, failed = false, anyPrinted = false;
    // Takes in one input's result; false when the run can stop (-q found a line).
    auto account = [&](const FileResult &result) {
        anySelected |= result.selected;
        failed |= result.failed;
        anyPrinted |= result.printed;
        return !(options.quiet && anySelected);
    };
    if (threads == 1) {
        ListInputs(options, [&](const Input &input) {
            Output out(true, lineBuffered);
            FileResult result = SearchInput(*searchers[0], input, options, out, anyPrinted);
            out.Finish();
            return account(result);
        });
    } else {
        auto list = [&](const std::function<bool(Input)> &take) { ListInputs(options, take); };
        auto search = [&](unsigned worker, const Input &input, Output &out) {
            return SearchInput(*searchers[worker], input, options, out, false);
        };
        auto commit = [&](const FileResult &result, const Output &out) {
            if (contextGiven && anyPrinted && result.printed) {
                std::string separator;
                if (style.colors) style.colors->Paint(separator, style.colors->separator, "--");
                else separator = "--";
                separator.push_back(options.nullData ? '\0' : '\n');
                Write(separator);
            }
            Write(out.HeldOut());
            if (!out.HeldErr().empty()) {
                std::fflush(stdout);
                std::fputs(out.HeldErr().c_str(), stderr);
            }
            if (lineBuffered) std::fflush(stdout);
            return account(result);
        };
        RunInOrder(list, threads, search, commit);
    }
    if (options.quiet && anySelected) return 0;
    return failed ? 2 : anySelected ? 0 : 1;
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
        grep::Complain(error.what());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: write error: %s\n", grep::kProgram, std::strerror(errno));
        return 2;
    }
    return status;
}
