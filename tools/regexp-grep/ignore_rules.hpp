// IgnoreRules: the rules of one file in gitignore's syntax (.gitignore,
// .ignore, .git/info/exclude, the global excludes file), or the globs of -g,
// and which of them decides a path. The syntax: one glob a line (see
// glob.hpp); blank lines and lines that begin with '#' hold none; trailing
// blanks are dropped unless quoted with '\'; a leading '!' negates (the path
// is kept); a trailing '/' matches directories only; a glob with a '/' before
// its end is anchored to the file's directory, one without is tried on the
// last name of the path, at any depth. The last rule that matches decides.
// Tested by tests/tool (beside git check-ignore and ripgrep).
#ifndef REGEXP_GREP_IGNORE_RULES_HPP
#define REGEXP_GREP_IGNORE_RULES_HPP

#include <string_view>
#include <vector>

#include "glob.hpp"

namespace grep {

enum class Verdict { None, Ignore, Keep };  // Keep: a negated rule matched

class IgnoreRules {
public:
    // Adds the rules of a file's text (a first UTF-8 byte order mark and CRLF endings allowed).
    void AddText(std::string_view text);
    void AddLine(std::string_view line);
    bool Empty() const { return m_rules.empty(); }

    // path: relative to the rules' directory, names separated by '/'.
    Verdict Match(std::string_view path, bool isDirectory) const;

private:
    struct Rule {
        Glob glob;
        bool negated;
        bool directoryOnly;
        bool lastName;  // matched against the path's last name
    };
    std::vector<Rule> m_rules;
};

}  // namespace grep

#endif
