// PathFilter: which entries of a directory are searched (files) or walked
// (directories), by ripgrep's rules and then grep's: first the globs of -g
// (one that matches decides at once; with globs that are not '!' a file
// that none matches is passed over); then the ignore files (a .ignore wins
// over a .gitignore, a deeper file over a shallower, a .gitignore over git's
// info/exclude and the global excludes file); then the file types; then
// hidden names (those that begin with '.'), passed over unless an ignore
// file or a type kept them; then --include, --exclude and --exclude-dir on
// the base name. .gitignore files and git's excludes count only inside a git
// repository (a directory holding .git, or below one), and none above the
// repository's top; .ignore files count everywhere. The ignore files of an
// operand's parent directories count too. Operands are never passed over but
// by --include, --exclude and --exclude-dir, which grep matches against
// every trailing part of an operand's path. Tested by tests/tool (beside git
// and ripgrep, and grep for --include and --exclude).
#ifndef REGEXP_GREP_PATH_FILTER_HPP
#define REGEXP_GREP_PATH_FILTER_HPP

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_types.hpp"
#include "glob.hpp"
#include "ignore_rules.hpp"
#include "options.hpp"

namespace grep {

// The ignore files of one directory, and through `parent` those of the
// directories above it. A path of the walk is matched against a level's
// rules as prefix + path.substr(skip): relative to the level's directory.
struct IgnoreLevel {
    std::shared_ptr<const IgnoreLevel> parent;
    std::size_t skip = 0;
    std::string prefix;
    IgnoreRules ignore;      // .ignore
    IgnoreRules gitignore;   // .gitignore
    IgnoreRules gitExclude;  // .git/info/exclude, at a repository's top
    bool repositoryTop = false;  // holds .git
    bool inRepository = false;   // this directory or one above it holds .git
};
using IgnoreChain = std::shared_ptr<const IgnoreLevel>;

// What a directory's listing tells about the files that set its level.
struct DirectoryMarks {
    bool ignore = false, gitignore = false, git = false;  // .ignore, .gitignore and .git are there
};

class PathFilter {
public:
    // Throws std::invalid_argument for an unknown type.
    explicit PathFilter(const Options &options);

    // The level of the parents of a directory operand (none when ignore files are off).
    IgnoreChain ForOperand(const std::string &directory) const;
    // The level of a directory of the walk, whose parent's level is `parent`.
    IgnoreChain ForDirectory(const IgnoreChain &parent, const std::string &directory, DirectoryMarks marks) const;

    // Whether an entry of a directory is searched or walked; path is as the
    // walk names it (the directory's path joined with the name; on Windows
    // its '\' read as '/').
    bool Keeps(const IgnoreChain &chain, const std::string &path, std::string_view name, bool isDirectory) const;
    // Whether an operand (not standard input) is searched or walked.
    bool KeepsOperand(const std::string &path, bool isDirectory) const;

private:
    // path: with '/' between its names.
    Verdict Ignored(const IgnoreChain &chain, std::string_view path, bool isDirectory) const;
    // --include and --exclude, or --exclude-dir, through matches(glob).
    template <class Matches>
    bool FileKept(const Matches &matches) const;
    template <class Matches>
    bool DirectoryKept(const Matches &matches) const;
    // Loads the ignore files of `directory` into level; skip and prefix set.
    void Load(IgnoreLevel &level, const std::string &directory, DirectoryMarks marks) const;

    const Options &m_options;
    IgnoreRules m_globs;  // -g, whose verdicts are the other way round
    bool m_anyWantedGlob = false;
    FileTypes m_types;
    std::vector<Glob> m_nameGlobs, m_excludeDirGlobs;
    IgnoreRules m_globalExcludes;
};

}  // namespace grep

#endif
