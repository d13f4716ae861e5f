// ListDirectory: one pass of std::filesystem's directory iterator, whose
// entries know their type without another system call on most systems;
// names as system.hpp gives them (UTF-8).
#include "directory_listing.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "system.hpp"

namespace grep {

namespace fs = std::filesystem;

Listing ListDirectory(const PathFilter &filter, const std::string &path, const IgnoreChain &parent) {
    Listing listing;
    std::error_code error;
    fs::directory_iterator it(FileSystemPath(path.empty() ? "." : path), error), end;
    std::vector<std::pair<std::string, bool>> found;  // name, and whether a directory
    DirectoryMarks marks;
    for (; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        fs::file_type type = it->symlink_status(typeError).type();
        std::string name = PathText(it->path().filename());
        marks.ignore |= name == ".ignore";
        marks.gitignore |= name == ".gitignore";
        marks.git |= name == ".git";
        if (type == fs::file_type::directory || type == fs::file_type::regular)
            found.emplace_back(std::move(name), type == fs::file_type::directory);
    }
    if (error) {
        listing.problem = error.message();
        return listing;
    }
    listing.chain = filter.ForDirectory(parent, path, marks);
    std::sort(found.begin(), found.end());
    for (auto &[name, isDirectory] : found) {
        std::string child = JoinPath(path, name);
        if (filter.Keeps(listing.chain, child, name, isDirectory)) listing.entries.push_back({std::move(child), isDirectory});
    }
    return listing;
}

}  // namespace grep
