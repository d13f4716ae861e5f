// Git's file locations: the configuration files are read only for
// core.excludesFile ('[core]' section, key case-insensitive, '~/' expanded),
// the later of ~/.config/git/config and ~/.gitconfig winning, as in git.
#include "git_files.hpp"

#include <cctype>
#include <sstream>
#include <string_view>

#include "system.hpp"

namespace grep {

namespace {

// The result is a view into the caller's characters, so these must outlive it. The casts matter
// because std::isspace is undefined for negative values, which bytes above 127 can be where char
// is signed.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// core.excludesFile of one configuration file, if it sets it.
std::optional<std::string> ExcludesFileSetting(const std::string &configPath) {
    // A file that cannot be read counts the same as one that does not set the key.
    std::optional<std::string> text = ReadFile(configPath);
    if (!text) return std::nullopt;
    std::optional<std::string> value;
    std::string section;
    std::istringstream lines(*text);
    // line and setting are views into raw, which the next getline overwrites; value therefore
    // holds a string of its own.
    for (std::string raw; std::getline(lines, raw);) {
        std::string_view line = Trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // The name ends at the first bracket, blank or quote: in "[Core]" end is 5, so the
            // four characters from 1 on give "core". Without such an end the rest of the line is
            // the name.
            std::size_t end = line.find_first_of("] \t\"", 1);
            section = Lowercase(line.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
            continue;
        }
        // Only the first '=' separates key and value, so a path may contain further ones.
        std::size_t equals = line.find('=');
        if (section != "core" || equals == std::string_view::npos ||
            Lowercase(Trim(line.substr(0, equals))) != "excludesfile")
            continue;
        std::string_view setting = Trim(line.substr(equals + 1));
        // The size check keeps a lone quote, which is both front and back, from being cut as a
        // pair.
        if (setting.size() >= 2 && setting.front() == '"' && setting.back() == '"')
            setting = setting.substr(1, setting.size() - 2);
        // Dropping only the '~' keeps the slash: "~/x" with the home "/home/u" becomes
        // "/home/u/x". A later setting in the same file replaces an earlier one.
        value = setting.substr(0, 2) == "~/" ? HomeDirectory() + std::string(setting.substr(1)) : std::string(setting);
    }
    return value;
}

}  // namespace

// An empty file gives an empty string, not nullopt. When reading fails midway, the part already
// read is discarded, and the descriptor is closed either way.
std::optional<std::string> ReadFile(const std::string &path) {
    const int fd = OpenForReading(path);
    if (fd < 0) return std::nullopt;
    std::string text;
    const bool read = ReadAll(fd, text);
    CloseFile(fd);
    if (!read) return std::nullopt;
    return text;
}

std::string GlobalExcludesPath() {
    const std::string home = HomeDirectory(), xdg = Environment("XDG_CONFIG_HOME");
    const std::string configHome = !xdg.empty() ? xdg : home.empty() ? "" : home + "/.config";
    std::optional<std::string> setting;
    // The order decides: a value from .gitconfig replaces one from git/config, while a file
    // without the key leaves the earlier value alone.
    for (const std::string &config : {configHome.empty() ? "" : configHome + "/git/config",
                                      home.empty() ? "" : home + "/.gitconfig"})
        if (!config.empty())
            if (std::optional<std::string> value = ExcludesFileSetting(config)) setting = value;
    if (setting) return *setting;
    return configHome.empty() ? "" : configHome + "/git/ignore";
}

std::string InfoExcludePath(const std::string &directory) {
    std::string git = directory + "/.git";
    std::optional<std::string> pointer = ReadFile(git);  // a worktree's or submodule's "gitdir: PATH"
    if (pointer && pointer->rfind("gitdir:", 0) == 0) {
        // 7 is the length of "gitdir:"; Trim drops the blank after it and the newline at the end.
        // A relative target counts from the directory that holds the .git file.
        std::string target(Trim(std::string_view(*pointer).substr(7)));
        git = IsAbsolute(target) ? target : directory + "/" + target;
        // A linked worktree shares info/exclude with its main repository, which commondir names
        // relative to the worktree's git directory. From "/r/.git/worktrees/w", a commondir of
        // "../.." leads back to "/r/.git". Without that file the target itself is used.
        if (std::optional<std::string> common = ReadFile(git + "/commondir")) {
            std::string path(Trim(*common));
            git = IsAbsolute(path) ? path : git + "/" + path;
        }
    }
    return git + "/info/exclude";
}

}  // namespace grep
