// ListInputs: a depth-first walk with std::filesystem; each directory's
// entries are read whole and sorted before any is visited, so the order does
// not depend on the file system. Globs are matched with fnmatch.
#include "file_list.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>
#include <system_error>

#include <fnmatch.h>

namespace grep {

namespace fs = std::filesystem;

namespace {

bool AnyMatches(const std::vector<std::string> &globs, const std::string &name) {
    for (const std::string &glob : globs)
        if (fnmatch(glob.c_str(), name.c_str(), 0) == 0) return true;
    return false;
}

std::string BaseName(const std::string &path) {
    std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return path;
    std::size_t slash = path.rfind('/', end);
    return path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1) + 1);
}

std::string Join(const std::string &directory, const std::string &name) {
    return !directory.empty() && directory.back() == '/' ? directory + name : directory + "/" + name;
}

class Walker {
public:
    Walker(const Options &options, const std::function<bool(Input)> &take) : m_options(options), m_take(take) {}

    // False when take asked to stop.
    bool Directory(const std::string &path) {
        std::error_code error;
        fs::directory_iterator it(path, error), end;
        std::vector<std::pair<std::string, fs::file_type>> entries;
        for (; !error && it != end; it.increment(error)) {
            std::error_code typeError;
            fs::file_type type = it->symlink_status(typeError).type();
            entries.emplace_back(it->path().filename().string(), type);
        }
        if (error) return m_take({path, error.message()});
        std::sort(entries.begin(), entries.end());
        for (const auto &[name, type] : entries) {
            std::string child = Join(path, name);
            bool goOn = true;
            if (type == fs::file_type::directory) {
                if (!AnyMatches(m_options.excludeDir, name)) goOn = Directory(child);
            } else if (type == fs::file_type::regular && Selected(name)) {
                goOn = m_take({child, {}});
            }
            if (!goOn) return false;
        }
        return true;
    }

    bool Selected(const std::string &name) const {
        if (!m_options.include.empty() && !AnyMatches(m_options.include, name)) return false;
        return !AnyMatches(m_options.exclude, name);
    }

private:
    const Options &m_options;
    const std::function<bool(Input)> &m_take;
};

}  // namespace

void ListInputs(const Options &options, const std::function<bool(Input)> &take) {
    Walker walker(options, take);
    for (const std::string &operand : options.files) {
        std::error_code error;
        bool goOn = true;
        if (operand != "-" && fs::is_directory(operand, error))
            goOn = walker.Directory(operand);
        else if (operand == "-" || walker.Selected(BaseName(operand)))
            goOn = take({operand, {}});
        if (!goOn) return;
    }
    if (options.files.empty()) take({"-", {}});
}

bool AnyDirectoryOperand(const Options &options) {
    for (const std::string &operand : options.files) {
        std::error_code error;
        if (operand != "-" && fs::is_directory(operand, error)) return true;
    }
    return false;
}

}  // namespace grep
