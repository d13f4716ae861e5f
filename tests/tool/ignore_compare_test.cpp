// regexp-grep's ignore files beside git's own: in a fresh repository of
// fixture files, the files that `regexp-grep --files --hidden` lists (its
// .git passed over with -g) must be the fixture files that `git
// check-ignore` does not name as ignored (it names those under an ignored
// directory too).
// A table of named cases (nested files, negation, anchoring, directory-only
// rules, '**', quoting, info/exclude, the global excludes file) and trees
// and .gitignore files made at random from a small alphabet. The user's own
// git configuration is kept out (HOME and XDG_CONFIG_HOME point elsewhere).
// Without git the tests are skipped with a note. Under Wine git's listings
// are those recorded in tests/tool/recorded/git.txt, which a native test
// holds to what git keeps; the cases that need shell commands run natively
// only.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "recorded_runs.h"
#include "tool_runner.h"

namespace {

struct IgnoreCase {
    const char *name;
    Files files;             // .gitignore files among them
    std::string setUp = {};  // shell commands run in the repository before both listings
};

void PrintTo(const IgnoreCase &c, std::ostream *out) { *out << c.name; }

const IgnoreCase kCases[] = {
    {"a name at any depth", {{".gitignore", "x.log\n"}, {"x.log", ""}, {"a/x.log", ""}, {"a/b/x.log", ""}, {"a/y", ""}}},
    {"a glob", {{".gitignore", "*.log\n"}, {"x.log", ""}, {"a/y.log", ""}, {"a/y.txt", ""}}},
    {"negation re-includes",
     {{".gitignore", "*.log\n!keep.log\n"}, {"x.log", ""}, {"keep.log", ""}, {"a/keep.log", ""}}},
    {"the last rule wins", {{".gitignore", "!x.log\n*.log\n"}, {"x.log", ""}, {"y.txt", ""}}},
    {"a file in an ignored directory stays ignored",
     {{".gitignore", "a/\n!a/keep\n"}, {"a/keep", ""}, {"a/other", ""}, {"b/keep", ""}}},
    {"contents ignored, not the directory",
     {{".gitignore", "a/**\n!a/keep\n"}, {"a/keep", ""}, {"a/other", ""}, {"a/b/keep", ""}}},
    {"anchored at the file's directory",
     {{".gitignore", "/x\n"}, {"x", ""}, {"a/x", ""}, {"a/.gitignore", "/y\n"}, {"a/y", ""}, {"y", ""}}},
    {"a slash inside anchors",
     {{".gitignore", "a/x\n"}, {"a/x", ""}, {"b/a/x", ""}, {"a/b/x", ""}}},
    {"directories only", {{".gitignore", "build/\n"}, {"build/x", ""}, {"a/build/y", ""}, {"c/build", ""}}},
    {"double star at the start", {{".gitignore", "**/x\n"}, {"x", ""}, {"a/x", ""}, {"a/b/x", ""}, {"a/y", ""}}},
    {"double star between", {{".gitignore", "a/**/x\n"}, {"a/x", ""}, {"a/b/x", ""}, {"a/b/c/x", ""}, {"b/a/x", ""}}},
    {"double star beside other characters is a star",
     {{".gitignore", "a**x\n"}, {"ax", ""}, {"abx", ""}, {"a/b/x", ""}}},
    {"a deeper file overrides",
     {{".gitignore", "*.log\n"}, {"a/.gitignore", "!*.log\n"}, {"x.log", ""}, {"a/y.log", ""}, {"a/b/z.log", ""}}},
    {"a deeper file ignores what a shallower keeps",
     {{".gitignore", "!x\n"}, {"a/.gitignore", "x\n"}, {"x", ""}, {"a/x", ""}}},
    {"sets, ranges and classes",
     {{".gitignore", "[ab]1\n[!c]2\n[0-9]x\n[[:upper:]]*\n"}, {"a1", ""}, {"c1", ""}, {"b2", ""}, {"c2", ""},
      {"5x", ""}, {"Q", ""}, {"q", ""}}},
    {"question marks do not cross directories", {{".gitignore", "a?b\n"}, {"axb", ""}, {"a/b", ""}}},
    {"comments, blank lines and quoting",
     {{".gitignore", "# x\n\n\\#y\n\\!z\nsp\\ \nt  \n"}, {"# x", ""}, {"#y", ""}, {"!z", ""}, {"sp ", ""},
      {"t", ""}, {"x", ""}}},
    {"CRLF lines", {{".gitignore", "x\r\ny/\r\n"}, {"x", ""}, {"y/z", ""}, {"w", ""}}},
    {"hidden files are listed like any other", {{".gitignore", ".h*\n!.hb\n"}, {".ha", ""}, {".hb", ""}, {".d/x", ""}}},
    {"info/exclude", {{"x", ""}, {"y", ""}, {"a/x", ""}}, "printf 'x\\n' > .git/info/exclude"},
    {"info/exclude loses to .gitignore",
     {{".gitignore", "!x\n"}, {"x", ""}, {"y", ""}}, "printf 'x\\ny\\n' > .git/info/exclude"},
    {"the global excludes file",
     {{".gitignore", "home/\n"}, {"x.swp", ""}, {"a/y.swp", ""}, {"z", ""}, {"home/.config/git/ignore", "*.swp\n"}},
     "HOME=$PWD/home; export HOME"},
    {"core.excludesFile",
     {{".gitignore", "home/\n"}, {"x.bak", ""}, {"z", ""}, {"home/.gitconfig", "[core]\n\texcludesFile = ~/my-ignores\n"},
      {"home/my-ignores", "*.bak\n"}},
     "HOME=$PWD/home; export HOME"},
};

// The listings of a tree: the fixture files that git does not ignore, and
// those the tool lists, one a line.
struct Listings {
    std::string git, tool;
};

#if defined(_WIN32)
// Under Wine: git's as recorded, the tool's in the fixture files with a .git
// directory of their own.
Listings ListingsOf(const std::string &name, Files files, const std::string &) {
    const Recording &recorded = Recorded("git");
    if (recorded.count(name) != 1) ADD_FAILURE() << "tests/tool/recorded/git.txt has no listing of " << name;
    files[".git/HEAD"] = "ref: refs/heads/main\n";
    return {recorded.count(name) ? recorded.at(name).out : "",
            RunTool({"--files", "--hidden", "-g", "!.git"}, "", files).out};
}
#else
// Both in a fresh repository, after the shell commands setUp.
Listings ListingsOf(const std::string &, const Files &files, const std::string &setUp) {
    const std::string script = "git init -q . && " + (setUp.empty() ? std::string() : setUp + " && ") +
                               "{ git check-ignore --stdin -z; echo =====; \"$0\" --files --hidden -g '!.git'; }";
    std::string paths;
    for (const auto &[path, content] : files) paths += path + '\0';
    ToolRun run = RunProgram("/bin/sh", {"-c", script, ToolPath()}, paths, files,
                             {"HOME=/nonexistent-home", "XDG_CONFIG_HOME=/nonexistent-config", "GIT_CONFIG_NOSYSTEM=1"});
    EXPECT_EQ(run.err, "");
    std::size_t split = run.out.find("=====\n");
    EXPECT_NE(split, std::string::npos) << run.out;
    if (split == std::string::npos) return {};
    std::string ignored = run.out.substr(0, split);
    Listings listings{"", run.out.substr(split + 6)};
    for (const auto &[path, content] : files)
        if (ignored.find(path + '\0') != 0 && ignored.find('\0' + path + '\0') == std::string::npos)
            listings.git += path + "\n";
    return listings;
}
#endif

// Whether the tree's listings can be made here: with git natively; under
// Wine without shell commands.
#if defined(_WIN32)
// Under Wine, also whether a Windows file system holds the names as they
// are: it drops a final blank, and does not tell names apart by case.
bool Listable(const std::string &setUp, const Files &files) {
    std::set<std::string> folded;
    for (const auto &[path, content] : files) {
        std::string lower;
        for (char c : path) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (path.back() == ' ' || !folded.insert(lower).second) return false;
    }
    return setUp.empty();
}
#else
bool Listable(const std::string &, const Files &) {
    static const bool hasGit = !FindOnPath("git").empty();
    return hasGit;
}
#endif

constexpr const char *kNotListable = "git is not on the PATH (scripts/install-deps.sh installs it), or under Wine the "
                                     "case needs shell commands or names that Windows does not hold apart";

void ExpectSameListing(const std::string &name, const Files &files, const std::string &setUp) {
    Listings listings = ListingsOf(name, files, setUp);
    EXPECT_EQ(SortedLines(listings.tool), SortedLines(listings.git));
}

class IgnoreCompare : public ::testing::TestWithParam<IgnoreCase> {};

TEST_P(IgnoreCompare, ListsWhatGitLists) {
    const IgnoreCase &c = GetParam();
    if (!Listable(c.setUp, c.files)) GTEST_SKIP() << kNotListable;
    ExpectSameListing(c.name, c.files, c.setUp);
}

std::string CaseName(const ::testing::TestParamInfo<IgnoreCase> &info) { return TestName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(Cases, IgnoreCompare, ::testing::ValuesIn(kCases), CaseName);

// A rule of a .gitignore drawn from names, globs and paths over the tree's
// alphabet, each maybe negated, anchored or for directories only.
std::string RandomRule(std::mt19937 &random) {
    static const char *const bodies[] = {
        "a", "b", "x.txt", "y.log", ".z", ".d", "e", "*.txt", "*.log", "x*", "?.c", "[ab]", "[!a]*", "*", "b*",
        "a/x.txt", "a/*", "b/*", "a/b", "**/x.txt", "a/**", "a/**/y.log", "**/b", "*/e", "[a-c]/x.txt", "\\!e",
        "x.txt ", ".*", "**", "a/**/", "b.c"};
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    std::string rule = bodies[random() % (sizeof bodies / sizeof bodies[0])];
    if (chance(15) && rule[0] != '/') rule.insert(0, "/");
    if (chance(20) && rule.back() != '/') rule.push_back('/');
    if (chance(30)) rule.insert(0, "!");
    return rule;
}

Files RandomTree(std::mt19937 &random) {
    static const char *const directories[] = {"a", "b", "c", ".d"};
    static const char *const names[] = {"x.txt", "y.log", ".z", "e", "b.c", "f.txt"};
    Files files;
    std::vector<std::string> folders{""};
    for (int i = 0; i < 16; ++i) {
        std::string path;
        for (unsigned depth = random() % 4; depth > 0; --depth) path += std::string(directories[random() % 4]) + "/";
        folders.push_back(path);
        files[path + names[random() % 6]] = "";
    }
    for (int i = 0; i < 3; ++i) {
        std::string rules;
        for (unsigned count = 1 + random() % 5; count > 0; --count) rules += RandomRule(random) + "\n";
        files[folders[i == 0 ? 0 : random() % folders.size()] + ".gitignore"] += rules;
    }
    // A name cannot be a file and a directory at once: drop the files that are folders' names.
    for (auto it = files.begin(); it != files.end();) {
        bool folder = std::any_of(files.begin(), files.end(),
                                  [&](const auto &other) { return other.first.rfind(it->first + "/", 0) == 0; });
        it = folder ? files.erase(it) : std::next(it);
    }
    return files;
}

// The trees of the random rounds, the same on every system.
std::vector<Files> RandomTrees() {
    std::mt19937 random(26);
    std::vector<Files> trees;
    for (int round = 0; round < 120; ++round) trees.push_back(RandomTree(random));
    return trees;
}

TEST(IgnoreCompareRandom, ListsWhatGitLists) {
    if (!Listable("", {})) GTEST_SKIP() << kNotListable;
    const std::vector<Files> trees = RandomTrees();
    for (std::size_t round = 0; round < trees.size(); ++round) {
        std::string shown;
        for (const auto &[path, content] : trees[round])
            if (path.find(".gitignore") != std::string::npos) shown += path + ":\n" + content;
        SCOPED_TRACE("round " + std::to_string(round) + "\n" + shown);
        ExpectSameListing("round " + std::to_string(round), trees[round], "");
        if (HasFailure()) return;
    }
}

#if !defined(_WIN32)
// What the tests under Wine compare with is what git keeps now: the named
// cases that need no shell commands, and the random rounds.
TEST(IgnoreCompareRecording, HoldsWhatGitKeeps) {
    if (!Listable("", {})) GTEST_SKIP() << kNotListable;
    std::vector<std::pair<std::string, ToolRun>> runs;
    auto record = [&](const std::string &name, const Files &files) {
        ToolRun kept;
        const std::vector<std::string> lines = SortedLines(ListingsOf(name, files, "").git);
        for (const std::string &line : lines) kept.out += line + "\n";
        kept.status = 0;
        runs.emplace_back(name, kept);
    };
    for (const IgnoreCase &c : kCases)
        if (c.setUp.empty()) record(c.name, c.files);
    const std::vector<Files> trees = RandomTrees();
    for (std::size_t round = 0; round < trees.size(); ++round) record("round " + std::to_string(round), trees[round]);
    ExpectRecorded("git", runs);
}
#endif

}  // namespace
