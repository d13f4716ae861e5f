// ListInputs: the inputs of a run in their stable order, handed on one by
// one as they are found, so that searching can begin while directories are
// still read: the operands as given, each directory replaced by the files
// under it, recursively, in the order of their names (byte order). In
// directories, symbolic links and files that are not regular are passed
// over, and --include, --exclude and --exclude-dir select by base name;
// --include and --exclude apply to file operands too, as grep's do. Tested by
// tests/tool.
#ifndef REGEXP_GREP_FILE_LIST_HPP
#define REGEXP_GREP_FILE_LIST_HPP

#include <functional>
#include <string>

#include "options.hpp"

namespace grep {

struct Input {
    std::string path;     // "-" for standard input
    std::string problem;  // not empty: a message instead of a search (an unreadable directory)
};

// Hands each input to `take`, in order, until take returns false.
void ListInputs(const Options &options, const std::function<bool(Input)> &take);

// Whether an operand is a directory.
bool AnyDirectoryOperand(const Options &options);

}  // namespace grep

#endif
