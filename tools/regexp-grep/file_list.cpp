// ListInputs: a depth-first walk, each directory listed whole (sorted and
// filtered) before any of its entries is visited.
#include "file_list.hpp"

#include <filesystem>
#include <system_error>

#include "directory_listing.hpp"
#include "system.hpp"

namespace grep {

namespace fs = std::filesystem;

namespace {

// The name "-" is ruled out before the file system is asked, so it stays standard input even where
// a directory has that name. With the error_code overload a path that does not exist gives false
// instead of an exception, and is then handed on like a file.
bool IsDirectory(const std::string &operand) {
    std::error_code error;
    return operand != "-" && fs::is_directory(FileSystemPath(operand), error);
}

// False when take asked to stop.
bool Walk(const Options &options, const PathFilter &filter, const std::string &path, const IgnoreChain &parent,
          unsigned depth, const std::function<bool(Input)> &take) {
    // A directory below the limit is passed over with true, since false would end the whole run.
    // With maxDepth 1 the operand (depth 0) is listed and its subdirectories (depth 1) are not.
    if (!Listed(options, depth)) return true;
    Listing listing = ListDirectory(filter, path, parent);
    if (!listing.problem.empty()) return take({path, listing.problem});
    for (const Entry &entry : listing.entries) {
        // The children get listing.chain, not parent, so that this directory's own ignore files
        // apply below it.
        bool goOn = entry.isDirectory ? Walk(options, filter, entry.path, listing.chain, depth + 1, take)
                                      : take({entry.path, {}});
        if (!goOn) return false;
    }
    return true;
}

}  // namespace

std::vector<Operand> Operands(const Options &options, const PathFilter &filter) {
    std::vector<Operand> operands;
    for (const std::string &path : options.files) {
        bool isDirectory = IsDirectory(path);
        if (path != "-" && !filter.KeepsOperand(path, isDirectory)) continue;
        operands.push_back({path, isDirectory, isDirectory ? filter.ForOperand(path) : nullptr});
    }
    // The defaults depend on options.files, not on the filtered result: when the filter drops
    // every operand given, the list stays empty and standard input is not read instead.
    if (options.files.empty() && options.listOnly)  // the current directory, its files named without "./"
        operands.push_back({"", true, filter.ForOperand("")});
    else if (options.files.empty())
        operands.push_back({"-", false, nullptr});
    return operands;
}

bool Listed(const Options &options, unsigned depth) { return !options.maxDepth || depth < *options.maxDepth; }

void ListInputs(const Options &options, const PathFilter &filter, const std::function<bool(Input)> &take) {
    for (const Operand &operand : Operands(options, filter)) {
        bool goOn = operand.isDirectory ? Walk(options, filter, operand.path, operand.parent, 0, take)
                                        : take({operand.path, {}});
        if (!goOn) return;
    }
}

bool AnyDirectoryOperand(const Options &options) {
    // Looks at the operands as given, before any filter, and does not count the current directory
    // that Operands supplies for listOnly.
    for (const std::string &operand : options.files)
        if (IsDirectory(operand)) return true;
    return false;
}

}  // namespace grep
