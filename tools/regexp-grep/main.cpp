// regexp-grep: prints the lines of UTF-8 text files that match patterns of
// the regexp library (or their matches, counts, file names, or the lines
// rewritten by a replacement template), with grep's options and output
// formats and ripgrep's ways with directories. The bytes read are searched
// first for the literals that every match holds, when the patterns have
// them; a line that may match is converted to UTF-16 (invalid bytes as lone
// surrogates, so they come back unchanged), stripped of the CR of a CRLF
// ending for the match, and searched with its length, so NUL is an
// ordinary character. Directories are searched
// recursively, files in parallel, each search thread on patterns of its
// own. What it asks of the system goes through system.hpp and threads.hpp.
// Exit status as grep: 0 selected, 1 none, 2 error. Tested by tests/tool,
// natively and under Wine.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "file_list.hpp"
#include "file_pool.hpp"
#include "grep_printer.hpp"
#include "json_printer.hpp"
#include "line_literals.hpp"
#include "matcher.hpp"
#include "options.hpp"
#include "output.hpp"
#include "path_filter.hpp"
#include "pattern_error.hpp"
#include "pattern_syntax.hpp"
#include "regexp.hpp"
#include "searcher.hpp"
#include "system.hpp"
#include "threads.hpp"

namespace grep {
namespace {

constexpr const char16_t kDefaultSpecialChars[] = u"^$\\.[-]*+?(){}|";

void Write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void Complain(const std::string &text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
}

// Applies the configuration options; on a refusal names the option.
void Configure(regexp::Session &session, const Options &options, bool ignoreCase) {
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
    session.set_options((ignoreCase ? RE_OPT_IGNORECASE : 0u) | (options.exactMatch ? RE_OPT_EXACTMATCH : 0u));
}

// The patterns as the library reads them: with -F every special character
// escaped; the empty pattern as one that the library takes.
std::vector<std::u16string> PatternTexts(const Options &options, const PatternSyntax &syntax) {
    std::vector<std::u16string> texts;
    for (const std::string &pattern : options.patterns) {
        std::u16string text = regexp::to_utf16(pattern);
        if (options.fixedStrings) text = syntax.Escaped(text);
        texts.push_back(text.empty() ? syntax.Empty() : std::move(text));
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

PatternPlan Join(const std::vector<std::u16string> &texts, const PatternSyntax &syntax, regexp::Session &session) {
    if (texts.size() < 2) return {texts};
    std::u16string joined = syntax.Alternation(texts);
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
bool BlockSearchable(const Options &options, const std::vector<std::u16string> &texts, const PatternSyntax &syntax) {
    return !options.exactMatch && !options.invert && !options.nullData &&
           std::none_of(texts.begin(), texts.end(), [&](const std::u16string &text) {
               return syntax.HasAnchor(text, PatternSyntax::kBol) || syntax.HasAnchor(text, PatternSyntax::kEol);
           });
}

bool ColorWanted(Color color) { return color == Color::Auto ? TerminalTakesColor() : color == Color::Always; }

// The thread that searches, with what it owns.
struct Worker {
    std::unique_ptr<Matcher> matcher;
    std::unique_ptr<Printer> printer;
    std::unique_ptr<Searcher> searcher;
};

// search(worker, input, out, separatorFirst): one input into out.
using Search = std::function<FileResult(unsigned, const Input &, Output &, bool)>;

// Searches one input (or reports why it cannot be) into out.
FileResult SearchInput(Searcher &searcher, const Input &input, const Options &options, Output &out,
                       bool separatorFirst) {
    FileResult failed;
    failed.failed = true;
    if (!input.problem.empty()) {
        if (!options.noMessages) out.Message(input.path + ": " + input.problem);
        return failed;
    }
    if (input.path == "-") return searcher.Run(0, options.label.value_or("(standard input)"), out, separatorFirst);
    int fd = OpenForReading(input.path);
    if (fd < 0) {
        if (!options.noMessages) out.Message(input.path + ": " + std::strerror(errno));
        return failed;
    }
    FileResult result = searcher.Run(fd, input.path, out, separatorFirst);
    CloseFile(fd);
    return result;
}

// --files: the input's name, as a file that is selected.
FileResult ListInput(const Input &input, const Options &options, Output &out) {
    FileResult result;
    if (!input.problem.empty()) {
        if (!options.noMessages) out.Message(input.path + ": " + input.problem);
        result.failed = true;
        return result;
    }
    out.Text().append(input.path).push_back(options.nullAfterNames ? '\0' : '\n');
    out.EndLine();
    result.selected = true;
    return result;
}

// What a run found, over its inputs.
struct RunResult {
    bool anySelected = false, failed = false, anyPrinted = false;
    SearchStats total;  // of the inputs that printed JSON messages
    std::uint64_t searches = 0, searchesWithMatch = 0;

    // Takes in one input's result; false when the run can stop (-q found a line).
    bool Account(const FileResult &result, const Options &options) {
        anySelected |= result.selected;
        failed |= result.failed;
        anyPrinted |= result.printed;
        if (result.stats.reported) {
            const SearchStats &s = result.stats;
            total.nanos += s.nanos, total.bytesSearched += s.bytesSearched, total.bytesPrinted += s.bytesPrinted;
            total.matchedLines += s.matchedLines, total.matches += s.matches;
            ++searches;
            searchesWithMatch += s.matchedLines > 0;
        }
        return !(options.quiet && anySelected);
    }
};

// Searches every input on `threads` threads (one: its output written as it
// is found), the outputs in the stable order.
RunResult RunAll(const Options &options, const PathFilter &filter, unsigned threads, const Style &style,
                 const Search &search) {
    RunResult run;
    const bool lineBuffered = options.lineBuffered || IsTerminal(1);
    if (threads == 1) {
        ListInputs(options, filter, [&](const Input &input) {
            Output out(true, lineBuffered);
            FileResult result = search(0, input, out, run.anyPrinted);
            out.Finish();
            return run.Account(result, options);
        });
        return run;
    }
    const bool separateFiles = options.ContextGiven() && options.groupSeparator && !options.passthru && !options.json;
    auto commit = [&](const FileResult &result, const Output &out) {
        if (separateFiles && run.anyPrinted && result.printed) {
            std::string separator;
            if (style.colors) style.colors->Paint(separator, style.colors->separator, *options.groupSeparator);
            else separator = *options.groupSeparator;
            separator.push_back(options.nullData ? '\0' : '\n');
            Write(separator);
        }
        Write(out.HeldOut());
        if (!out.HeldErr().empty()) {
            std::fflush(stdout);
            std::fputs(out.HeldErr().c_str(), stderr);
        }
        if (lineBuffered) std::fflush(stdout);
        return run.Account(result, options);
    };
    RunInOrder(options, filter, threads, [&](unsigned worker, const Input &input, Output &out) {
        return search(worker, input, out, false);
    }, commit);
    return run;
}

// Whether no line can be selected (-m 0, or -v with empty patterns alone),
// so that grep reads nothing (but with -L, which lists every file).
bool NothingSelectable(const Options &options) {
    return options.maxCount == 0u ||
           (options.invert && !options.exactMatch && !options.wordMatch && !options.patterns.empty() &&
            std::all_of(options.patterns.begin(), options.patterns.end(), [](const std::string &p) { return p.empty(); }));
}

int ExitStatus(const Options &options, const RunResult &run) {
    if (options.quiet && run.anySelected) return 0;
    return run.failed ? 2 : run.anySelected ? 0 : 1;
}

int Main(const std::vector<std::string> &args) {
    const auto started = std::chrono::steady_clock::now();
    Options options;
    try {
        switch (ParseCommandLine(args, options)) {
        case Request::Help: Write(kHelpText); return 0;
        case Request::Version: Write(std::string(kProgram) + " " REGEXP_VERSION_STRING "\n"); return 0;
        case Request::TypeList: Write(FileTypes::List()); return 0;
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
    if (NothingSelectable(options) && options.listFiles != ListFiles::NonMatching && !options.listOnly) return 1;
    std::optional<PathFilter> filter;
    try {
        filter.emplace(options);
    } catch (const std::invalid_argument &error) {
        Complain(error.what());
        return 2;
    }
    unsigned threads = options.jobs ? options.jobs : HardwareThreads();
    if (options.files.size() <= 1 && !AnyDirectoryOperand(options)) threads = 1;
    if (options.listOnly) {
        Style plain;
        return ExitStatus(options, RunAll(options, *filter, threads, plain, [&](unsigned, const Input &input, Output &out,
                                                                                 bool) { return ListInput(input, options, out); }));
    }

    bool printDumps = false;  // on for the compiles that --dump shows
    regexp::Settings settings;
    if (options.dump) settings.dump = [&printDumps](std::string_view text) {
        if (printDumps) Write(text);
    };
    regexp::Session session(std::move(settings));
    const PatternSyntax syntax(options.specialChars ? regexp::to_utf16(*options.specialChars) : kDefaultSpecialChars);
    std::vector<std::u16string> texts = PatternTexts(options, syntax);
    const bool ignoreCase =
        options.ignoreCase || (options.smartCase && std::none_of(texts.begin(), texts.end(), [&](const std::u16string &text) {
                                   return syntax.HasUpperCase(text);
                               }));
    try {
        Configure(session, options, ignoreCase);
    } catch (const regexp::Error &error) {
        Complain(error.message());
        return 2;
    }
    for (const std::u16string &text : texts) {
        try {
            session.compile(text);
        } catch (const regexp::Error &error) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s: %s", kProgram, PatternErrorReport(text, error, syntax).c_str());
            return 2;
        }
    }
    if (options.nullData)  // records hold line feeds, which '.' matches as grep's does
        for (std::u16string &text : texts) text = syntax.DotMatchesLineFeed(text);
    if (options.dump) {
        printDumps = true;
        for (const std::u16string &text : texts) session.compile(text);
        return 0;
    }
    if (!options.noWarnings && !options.fixedStrings)
        for (const std::u16string &text : texts)
            for (const std::string &warning : syntax.GrepHabits(text)) Complain("warning: " + warning);
    PatternPlan plan = options.replacement ? PatternPlan{texts} : Join(texts, syntax, session);

    Style style;
    style.showNames = options.fileNames == FileNames::Always || options.vimgrep ||
                      (options.fileNames == FileNames::ByCount &&
                       (options.files.size() > 1 || AnyDirectoryOperand(options)));
    if (ColorWanted(options.color) && !options.json) style.colors = Colors::FromEnvironment(Environment("GREP_COLORS"));
    if (options.replacement) style.templ = regexp::to_utf16(*options.replacement);
    std::vector<std::optional<std::u16string>> plain;
    for (const std::u16string &text : plan.texts)
        plain.push_back(options.wordMatch || options.exactMatch ? std::nullopt : syntax.LiteralText(text));
    LineLiterals literals = LiteralsOfLines(plan.Compile(session), plain, ignoreCase);
    style.lineLiterals = literals.search;
    style.literalsDecide = literals.decide;
    style.binaryBlockSearch = BlockSearchable(options, plan.texts, syntax);
    style.textBlockSearch =
        style.binaryBlockSearch && plan.texts.size() == 1 && syntax.BeginsWithLiteral(plan.texts[0]);
    std::optional<std::u16string> wordChars;
    if (options.wordMatch && !options.exactMatch) {
        const auto &defaults = RE_DEFAULT_WORDCHARS;  // of RE_WCHAR, which is wchar_t on Windows
        wordChars = options.wordChars ? regexp::to_utf16(*options.wordChars)
                                      : std::u16string(std::begin(defaults), std::end(defaults) - 1);
    }
    std::vector<bool> cuttable;
    for (const std::u16string &text : plan.texts) cuttable.push_back(!syntax.HasAnchor(text, PatternSyntax::kEol));
    const unsigned flags = options.nullData ? regexp::past_line_feeds : 0u;
    if (options.files.empty() && IsTerminal(0))
        Complain(std::string("reading standard input from the terminal (end it with ") + kEndOfInputKeys +
                 "); give files or directories to search");

    std::vector<Worker> workers(threads);
    for (Worker &worker : workers) {
        worker.matcher = std::make_unique<Matcher>(plan.Compile(session), cuttable, wordChars, flags);
        if (options.json) worker.printer = std::make_unique<JsonPrinter>(options, *worker.matcher);
        else worker.printer = std::make_unique<GrepPrinter>(options, style, *worker.matcher);
        worker.searcher = std::make_unique<Searcher>(options, style, *worker.matcher, *worker.printer);
    }
    RunResult run = RunAll(options, *filter, threads, style, [&](unsigned worker, const Input &input, Output &out,
                                                                 bool separatorFirst) {
        return SearchInput(*workers[worker].searcher, input, options, out, separatorFirst);
    });
    if (options.json && !options.quiet) {
        auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started);
        Write(JsonPrinter::Summary(run.total, run.searches, run.searchesWithMatch,
                                   static_cast<std::uint64_t>(elapsed.count())));
    }
    return ExitStatus(options, run);
}

}  // namespace
}  // namespace grep

int main(int argc, char **argv) {
    grep::PrepareStandardStreams();
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    int status = 2;
    try {
        status = grep::Main(grep::CommandLine(argc, argv));
    } catch (const std::exception &error) {  // a library failure while matching, or no memory
        grep::Complain(error.what());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: write error: %s\n", grep::kProgram, std::strerror(errno));
        return 2;
    }
    return status;
}
