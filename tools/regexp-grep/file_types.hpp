// File types for --type, --type-not and --type-list: a built-in table of
// common kinds of files, each a name and the globs of its file names; and
// the choice of a command line (-t keeps files of the types named, -T passes
// over them; the last type given whose globs match a file decides). Types
// apply to the files found in directories, never to directories or to file
// operands. Tested by tests/tool (beside ripgrep).
#ifndef REGEXP_GREP_FILE_TYPES_HPP
#define REGEXP_GREP_FILE_TYPES_HPP

#include <string>
#include <string_view>
#include <vector>

#include "glob.hpp"
#include "ignore_rules.hpp"

namespace grep {

struct TypeChoice {
    std::string name;
    bool wanted;  // -t; false: -T
};

class FileTypes {
public:
    // The choices in command-line order. Throws std::invalid_argument naming an unknown type.
    explicit FileTypes(const std::vector<TypeChoice> &choices);

    bool Empty() const { return m_choices.empty(); }
    // Keep: a type of -t matched; Ignore: one of -T matched, or -t was given and none matched.
    Verdict Match(std::string_view fileName) const;

    // "name: glob, glob" a line, by name.
    static std::string List();

private:
    struct Choice {
        std::vector<Glob> globs;
        bool wanted;
    };
    std::vector<Choice> m_choices;
    bool m_anyWanted = false;
};

}  // namespace grep

#endif
