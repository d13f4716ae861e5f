// ListDirectory: the entries of one directory that are searched (regular
// files) or walked (directories), sorted by name byte by byte, so that the
// order does not depend on the file system; symbolic links and special
// files are passed over; the others as the PathFilter decides, with the
// ignore files of this directory read on the way. Tested by tests/tool.
#ifndef REGEXP_GREP_DIRECTORY_LISTING_HPP
#define REGEXP_GREP_DIRECTORY_LISTING_HPP

#include <string>
#include <vector>

#include "path_filter.hpp"

namespace grep {

struct Entry {
    std::string path;  // the directory's path joined with the name (JoinPath of system.hpp)
    bool isDirectory = false;
};

struct Listing {
    std::vector<Entry> entries;
    IgnoreChain chain;     // the ignore files that apply in this directory, for its subdirectories
    std::string problem;   // not empty: the directory could not be read, and why
};

// parent: the ignore files that apply in the directory's parent (or above an
// operand). The empty path is the current directory, whose entries are named
// without a directory.
Listing ListDirectory(const PathFilter &filter, const std::string &path, const IgnoreChain &parent);

}  // namespace grep

#endif
