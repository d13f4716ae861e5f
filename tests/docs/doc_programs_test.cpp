// The programs of the documentation pages, as CMakeLists.txt cuts them out
// and builds them, run and compared with the output each page shows: natively
// and, in a Windows build, under Wine, where this test is a Windows program
// too. There a program with a recipe for the build's DLL (docs/windows.md)
// was built by the recipe's own commands into recipes/NAME/app/, with the
// DLLs that the recipe ships, and it runs from there with nothing else on
// its PATH. docs/cpp.md's threads example, whose threads end before it
// prints, also runs thirty times. The run of regexp-grep.exe that
// docs/windows.md shows is made with the tool that its recipe ships
// (natively with the build's regexp-grep).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "doc_pages.h"

namespace {

using docs::Block;
using docs::Describe;

std::string ReadFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The names of a list that CMakeLists.txt passes as one string, separated by spaces.
bool Listed(const char *list, const std::string &name) {
    std::istringstream names(list);
    for (std::string each; names >> each;)
        if (each == name)
            return true;
    return false;
}

// What a program printed on its standard output, and its exit status.
struct Outcome {
    std::string printed;
    int status;
};

#ifdef _WIN32
// Through cmd.exe, which needs backslashes in the program's path, double
// quotes, and one more pair around the whole line (which it strips).
std::string CommandLine(std::string program, const std::vector<std::string> &arguments) {
    std::replace(program.begin(), program.end(), '/', '\\');
    std::string line = "\"" + program + "\"";
    for (const std::string &argument : arguments)
        line += " \"" + argument + "\"";
    return "\"" + line + "\"";
}
#else
std::string CommandLine(const std::string &program, const std::vector<std::string> &arguments) {
    std::string line = "'" + program + "'";
    for (const std::string &argument : arguments)
        line += " '" + argument + "'";
    return line;
}
#endif

// Runs a program with its arguments (none with a quote); the standard output
// is read in text mode, so a Windows program's line ends are line feeds again.
Outcome RunProgram(const std::string &program, const std::vector<std::string> &arguments) {
    Outcome run{"", -1};
    FILE *pipe = popen(CommandLine(program, arguments).c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.printed.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

#ifdef _WIN32
// While it lives, PATH holds the system's folders alone (Wine's WINEPATH
// folders, where regexp.dll and the runtime DLLs of the build lie, are
// gone), so that a program finds only the DLLs beside it.
class SystemPathOnly {
public:
    SystemPathOnly() : m_saved(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const char *root = std::getenv("SystemRoot");
        const std::string system = root ? root : "C:\\windows";
        Set(system + "\\system32;" + system);
    }
    ~SystemPathOnly() { Set(m_saved); }

private:
    static void Set(const std::string &path) { _putenv(("PATH=" + path).c_str()); }
    std::string m_saved;
};
#endif

// The folder into which CMakeLists.txt cut a program, NAME.c or NAME.cpp,
// out of its page: recipes/NAME/ for one with a recipe, which builds it into
// app/NAME.exe there, else that of all examples, where it is built as
// docs_example_NAME_c (_cpp).
std::string Folder(const std::string &name) {
    const std::string examples = REGEXP_DOCS_EXAMPLES_DIR;
    if (!Listed(REGEXP_DOCS_RECIPES, name))
        return examples;
    return examples + "/recipes/" + name.substr(0, name.rfind('.'));
}

std::string Executable(const std::string &name) {
    if (Listed(REGEXP_DOCS_RECIPES, name))
        return Folder(name) + "/app/" + name.substr(0, name.rfind('.')) + ".exe";
    std::string executable = "docs_example_" + name;
    std::replace(executable.begin(), executable.end(), '.', '_');
    return Folder(name) + "/" + executable;
}

// Runs a built program as its page shows it: a program with a recipe with
// nothing on its PATH but the system's folders (recipes are Windows ones).
Outcome RunAsShown(const std::string &name, const std::vector<std::string> &arguments = {}) {
#ifdef _WIN32
    std::optional<SystemPathOnly> isolated;
    if (Listed(REGEXP_DOCS_RECIPES, name))
        isolated.emplace();
#endif
    return RunProgram(name == "regexp-grep.exe" && !Listed(REGEXP_DOCS_RECIPES, name) ? REGEXP_DOCS_TOOL
                                                                                       : Executable(name),
                      arguments);
}

// The words of a command line as a shell splits them: at blanks, but inside
// single quotes.
std::vector<std::string> ShellWords(const std::string &line) {
    std::vector<std::string> words;
    bool inWord = false, quoted = false;
    for (char c : line) {
        const bool blank = !quoted && (c == ' ' || c == '\n');
        if (!blank && !inWord)
            words.emplace_back();
        inWord = !blank;
        if (c == '\'')
            quoted = !quoted;
        else if (!blank)
            words.back() += c;
    }
    return words;
}

// The page's run of the tool ("<!-- run: regexp-grep.exe -->" and a ```sh
// block of one command, "wine app/regexp-grep.exe" and its arguments),
// made in the folder of the tool's recipe, which then holds the page's
// input ("<!-- input: regexp-grep.exe -->") under the name of the last
// argument.
void CheckRun(const std::string &name, const Block &run, const Block *input, const Block *output) {
    SCOPED_TRACE(Describe(run.place) + ": " + name);
    ASSERT_TRUE(output) << "no output shown";
    if (Listed(REGEXP_DOCS_LEFT_OUT, name)) {
        std::printf("%s: %s left out of this build\n", Describe(run.place).c_str(), name.c_str());
        return;
    }
    std::vector<std::string> words = ShellWords(run.text);
    ASSERT_GE(words.size(), 3u);
    ASSERT_EQ(words[0], "wine");
    ASSERT_EQ(words[1], "app/" + name);
    const std::vector<std::string> arguments(words.begin() + 2, words.end());
    const std::filesystem::path folder = Folder(name), before = std::filesystem::current_path();
    if (input)
        std::ofstream(folder / arguments.back(), std::ios::binary) << input->text;
    std::filesystem::current_path(folder);
    Outcome result = RunAsShown(name, arguments);
    std::filesystem::current_path(before);
    EXPECT_EQ(result.status, 0) << "exit status";
    EXPECT_EQ(result.printed, output->text);
}

// Each program of a page ("<!-- example: NAME.c -->") is the page's text and
// prints what the page shows after it ("<!-- output: NAME.c -->"). A program
// with an input ("<!-- input: NAME.c -->") is given the path of a file that
// holds it, as its one argument. A program that CMakeLists.txt left out
// (one that needs std::thread, under a compiler without it) is only named.
void CheckPrograms(const docs::Page &page) {
    std::map<std::string, const Block *> programs, inputs, outputs, runs;
    for (const Block &block : page.blocks) {
        if (block.note == "example")
            programs[block.argument] = &block;
        else if (block.note == "run")
            runs[block.argument] = &block;
        else if (block.note == "input")
            inputs[block.argument] = &block;
        else if (block.note == "output")
            outputs[block.argument] = &block;
    }
    for (const auto &[name, input] : inputs)
        EXPECT_EQ(programs.count(name) + runs.count(name), 1u) << Describe(input->place) << ": an input of no program";
    ASSERT_FALSE(programs.empty());
    for (const auto &[name, program] : programs) {
        SCOPED_TRACE(Describe(program->place) + ": " + name);
        ASSERT_EQ(outputs.count(name), 1u) << "no output shown";
        if (Listed(REGEXP_DOCS_LEFT_OUT, name)) {
            std::printf("%s: %s left out of this build\n", Describe(program->place).c_str(), name.c_str());
            continue;
        }
        const std::string built = Folder(name) + "/" + name;
        ASSERT_EQ(ReadFile(built), program->text) << "the built program is not the page's";

        std::vector<std::string> arguments;
        if (inputs.count(name)) {
            arguments.push_back(built + ".input");
            std::ofstream(arguments.back(), std::ios::binary) << inputs[name]->text;
        }
        Outcome run = RunAsShown(name, arguments);
        EXPECT_EQ(run.status, 0) << "exit status";
        EXPECT_EQ(run.printed, outputs[name]->text);
    }
    for (const auto &[name, run] : runs)
        CheckRun(name, *run, inputs.count(name) ? inputs[name] : nullptr,
                 outputs.count(name) ? outputs[name] : nullptr);
}

// The pages with programs, as CMakeLists.txt lists them.
TEST(DocPrograms, PrintTheOutputShown) {
    std::istringstream pages(REGEXP_EXAMPLE_PAGES);
    for (std::string name; pages >> name;) {
        SCOPED_TRACE(name);
        CheckPrograms(docs::ReadPageOrFail(name));
    }
}

// The threads of the example end before main prints what they wrote. A
// thread-local record with a destructor, destroyed at thread exit after the
// runtime freed its storage (as MinGW's posix threads order it), corrupts
// the results that the threads left; Wine's heap checks make the freed
// storage garbage at once, and thirty runs catch what is left to chance.
TEST(DocPrograms, ThreadsExampleThirtyTimes) {
    const std::string name = "cpp_threads.cpp";
    if (Listed(REGEXP_DOCS_LEFT_OUT, name))
        GTEST_SKIP() << name << " is left out of this build";
    std::string shown;
    for (const Block &block : docs::ReadPageOrFail("docs/cpp.md").blocks)
        if (block.note == "output" && block.argument == name)
            shown = block.text;
    ASSERT_FALSE(shown.empty()) << "docs/cpp.md shows no output of " << name;
    int failed = 0;
    std::string first;
    for (int run = 0; run < 30; ++run) {
        Outcome result = RunAsShown(name);
        if (result.status != 0 || result.printed != shown) {
            if (failed++ == 0)
                first = "exit status " + std::to_string(result.status) + ", printed:\n" + result.printed;
        }
    }
    EXPECT_EQ(failed, 0) << "runs that went wrong, out of 30; the first: " << first;
}

}  // namespace
