// Where git keeps the ignore files that are not .gitignore: the global
// excludes file (core.excludesFile of the user's git configuration, else
// $XDG_CONFIG_HOME/git/ignore or ~/.config/git/ignore) and a repository's
// info/exclude (in its .git directory, or where a .git file of a worktree or
// submodule points). ReadFile: a whole file, if it can be read. Tested by
// tests/tool (beside git).
#ifndef REGEXP_GREP_GIT_FILES_HPP
#define REGEXP_GREP_GIT_FILES_HPP

#include <optional>
#include <string>

namespace grep {

std::optional<std::string> ReadFile(const std::string &path);

// The path of the global excludes file; empty when there is no home.
std::string GlobalExcludesPath();

// The path of info/exclude of the repository whose top is `directory`.
std::string InfoExcludePath(const std::string &directory);

}  // namespace grep

#endif
