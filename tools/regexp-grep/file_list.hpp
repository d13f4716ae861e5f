// ListInputs: the inputs of a run in their stable order: the operands as
// given, each directory replaced by the files under it, recursively, in the
// order of their names (byte order). In directories, symbolic links and
// files that are not regular are passed over, and --include, --exclude and
// --exclude-dir select by base name; --exclude applies to operands too.
// Tested by tests/tool.
#ifndef REGEXP_GREP_FILE_LIST_HPP
#define REGEXP_GREP_FILE_LIST_HPP

#include <string>
#include <vector>

#include "options.hpp"

namespace grep {

struct Input {
    std::string path;     // "-" for standard input
    std::string problem;  // not empty: a message instead of a search (an unreadable directory)
};

struct InputList {
    std::vector<Input> inputs;
    bool hasDirectory = false;  // an operand was a directory
};

InputList ListInputs(const Options &options);

}  // namespace grep

#endif
