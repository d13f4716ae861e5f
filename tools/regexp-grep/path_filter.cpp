// PathFilter: a level is made only for a directory that holds an ignore
// file or .git; others share their parent's. A level's three kinds of rules
// are looked up from the deepest level up, each kind on its own, and the
// kinds then decide in their order of precedence.
#include "path_filter.hpp"

#include <filesystem>
#include <system_error>

#include "git_files.hpp"
#include "system.hpp"

namespace grep {

namespace fs = std::filesystem;

namespace {

// The characters of a walk's path before an entry's name: the directory's path and its separator.
std::size_t ChildSkip(const std::string &directory) { return JoinPath(directory, "").size(); }

bool Exists(const fs::path &path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Whether a glob matches the path or any trailing part of it that begins after a separator.
bool MatchesSuffix(const Glob &glob, const std::string &operand) {
    std::string buffer;
    const std::string_view path = SlashSeparated(operand, buffer);
    for (std::size_t at = 0; at < path.size(); ++at)
        if ((at == 0 || (path[at - 1] == '/' && path[at] != '/')) && glob.Matches(path.substr(at))) return true;
    return false;
}

}  // namespace

PathFilter::PathFilter(const Options &options) : m_options(options), m_types(options.types) {
    for (const std::string &glob : options.globs) {
        m_globs.AddLine(CommandLineGlob(glob));
        m_anyWantedGlob |= !glob.empty() && glob[0] != '!';
    }
    for (const NameGlob &glob : options.nameGlobs) m_nameGlobs.emplace_back(CommandLineGlob(glob.glob), Glob::Mode::Name);
    for (const std::string &glob : options.excludeDir)
        m_excludeDirGlobs.emplace_back(CommandLineGlob(glob), Glob::Mode::Name);
    if (!options.noIgnore) {
        std::string global = GlobalExcludesPath();
        if (!global.empty())
            if (std::optional<std::string> text = ReadFile(global)) m_globalExcludes.AddText(*text);
    }
}

void PathFilter::Load(IgnoreLevel &level, const std::string &directory, DirectoryMarks marks) const {
    auto add = [](IgnoreRules &rules, const std::string &path) {
        if (std::optional<std::string> text = ReadFile(path)) rules.AddText(*text);
    };
    const std::string place = directory.empty() ? "." : directory;
    if (marks.ignore) add(level.ignore, place + "/.ignore");
    if (marks.gitignore) add(level.gitignore, place + "/.gitignore");
    if (marks.git) {
        level.repositoryTop = true;
        add(level.gitExclude, InfoExcludePath(place));
    }
    level.inRepository = level.repositoryTop || (level.parent && level.parent->inRepository);
}

IgnoreChain PathFilter::ForOperand(const std::string &directory) const {
    if (m_options.noIgnore) return nullptr;
    std::error_code error;
    fs::path absolute = fs::absolute(FileSystemPath(directory.empty() ? "." : directory), error).lexically_normal();
    if (error) return nullptr;
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    if (absolute == absolute.root_path()) return nullptr;
    std::vector<std::pair<fs::path, std::string>> ancestors;  // each with the way down to the operand
    fs::path down = absolute.filename();
    for (fs::path above = absolute.parent_path();; above = above.parent_path()) {
        ancestors.emplace_back(above, GenericPathText(down) + "/");
        if (above == above.parent_path()) break;
        down = above.filename() / down;
    }
    IgnoreChain chain;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {  // from the root down
        const std::string dir = PathText(it->first);
        DirectoryMarks marks{Exists(it->first / ".ignore"), Exists(it->first / ".gitignore"),
                             Exists(it->first / ".git")};
        if (!marks.ignore && !marks.gitignore && !marks.git) continue;
        auto level = std::make_shared<IgnoreLevel>();
        level->parent = chain;
        level->skip = ChildSkip(directory);
        level->prefix = it->second;
        Load(*level, dir, marks);
        chain = std::move(level);
    }
    return chain;
}

IgnoreChain PathFilter::ForDirectory(const IgnoreChain &parent, const std::string &directory,
                                     DirectoryMarks marks) const {
    if (m_options.noIgnore || (!marks.ignore && !marks.gitignore && !marks.git)) return parent;
    auto level = std::make_shared<IgnoreLevel>();
    level->parent = parent;
    level->skip = ChildSkip(directory);
    Load(*level, directory, marks);
    return level;
}

Verdict PathFilter::Ignored(const IgnoreChain &chain, std::string_view path, bool isDirectory) const {
    Verdict ignore = Verdict::None, git = Verdict::None, exclude = Verdict::None;
    bool gitOpen = true;  // below or at the nearest repository's top
    std::string joined;
    for (const IgnoreLevel *level = chain.get(); level; level = level->parent.get()) {
        std::string_view relative = path.substr(level->skip);
        if (!level->prefix.empty()) relative = joined.assign(level->prefix).append(relative);
        if (ignore == Verdict::None) ignore = level->ignore.Match(relative, isDirectory);
        if (!gitOpen || !level->inRepository) continue;
        if (git == Verdict::None) git = level->gitignore.Match(relative, isDirectory);
        if (level->repositoryTop) {
            exclude = level->gitExclude.Match(relative, isDirectory);
            if (exclude == Verdict::None) exclude = m_globalExcludes.Match(relative, isDirectory);
            gitOpen = false;
        }
    }
    return ignore != Verdict::None ? ignore : git != Verdict::None ? git : exclude;
}

bool PathFilter::Keeps(const IgnoreChain &chain, const std::string &path, std::string_view name,
                       bool isDirectory) const {
    auto byName = [&] {
        auto matches = [name](const Glob &glob) { return glob.Matches(name); };
        return isDirectory ? DirectoryKept(matches) : FileKept(matches);
    };
    std::string buffer;
    const std::string_view slashed = SlashSeparated(path, buffer);
    if (!m_globs.Empty()) {
        std::string_view shown = slashed;
        if (shown.substr(0, 2) == "./") shown.remove_prefix(2);
        switch (m_globs.Match(shown, isDirectory)) {  // a -g glob reads as an ignore rule the other way round
        case Verdict::Ignore: return byName();
        case Verdict::Keep: return false;
        case Verdict::None:
            if (m_anyWantedGlob && !isDirectory) return false;
        }
    }
    bool keptByRule = false;
    if (chain) {
        Verdict verdict = Ignored(chain, slashed, isDirectory);
        if (verdict == Verdict::Ignore) return false;
        keptByRule = verdict == Verdict::Keep;
    }
    if (!isDirectory && !m_types.Empty()) {
        Verdict verdict = m_types.Match(name);
        if (verdict == Verdict::Ignore) return false;
        keptByRule |= verdict == Verdict::Keep;
    }
    if (!m_options.hidden && !keptByRule && !name.empty() && name[0] == '.') return false;
    return byName();
}

bool PathFilter::KeepsOperand(const std::string &path, bool isDirectory) const {
    auto matches = [&path](const Glob &glob) { return MatchesSuffix(glob, path); };
    return isDirectory ? DirectoryKept(matches) : FileKept(matches);
}

// grep's rule: the last --include or --exclude that matches decides; when
// none does, the file is kept unless the first of them is an --include.
template <class Matches>
bool PathFilter::FileKept(const Matches &matches) const {
    for (std::size_t i = m_nameGlobs.size(); i-- > 0;)
        if (matches(m_nameGlobs[i])) return m_options.nameGlobs[i].include;
    return m_nameGlobs.empty() || !m_options.nameGlobs.front().include;
}

template <class Matches>
bool PathFilter::DirectoryKept(const Matches &matches) const {
    for (const Glob &glob : m_excludeDirGlobs)
        if (matches(glob)) return false;
    return true;
}

}  // namespace grep
