// The inputs of a run in their stable order: the operands as given (none:
// standard input; for --files the current directory), each directory replaced by the files under it, in the
// order of their names, recursively (down to --max-depth). Operands: the
// operands, each a file to search or a directory to walk; ListInputs: the
// inputs one by one, found by one thread as they are handed on, for a run
// on one thread (file_pool.hpp walks and searches on several). Tested by
// tests/tool.
#ifndef REGEXP_GREP_FILE_LIST_HPP
#define REGEXP_GREP_FILE_LIST_HPP

#include <functional>
#include <string>
#include <vector>

#include "options.hpp"
#include "path_filter.hpp"

namespace grep {

struct Input {
    std::string path;     // "-" for standard input
    std::string problem;  // not empty: a message instead of a search (an unreadable directory)
};

struct Operand {
    std::string path;
    bool isDirectory = false;
    IgnoreChain parent;  // a directory's: the ignore files above it
};

// The operands that --include, --exclude and --exclude-dir keep, in order.
std::vector<Operand> Operands(const Options &options, const PathFilter &filter);

// Whether a directory at this depth (an operand's is 0) is listed.
bool Listed(const Options &options, unsigned depth);

// Hands each input to `take`, in order, until take returns false.
void ListInputs(const Options &options, const PathFilter &filter, const std::function<bool(Input)> &take);

// Whether an operand is a directory.
bool AnyDirectoryOperand(const Options &options);

}  // namespace grep

#endif
