// IgnoreRules: lines are read as git reads them (one CR before the line feed
// dropped; trailing blanks dropped up to the last quoted character), and
// tried from the last rule to the first.
#include "ignore_rules.hpp"

namespace grep {

namespace {

// The line without its trailing blanks, unless a '\' quotes them.
std::string_view TrimTrailingBlanks(std::string_view line) {
    std::size_t end = line.size(), blanks = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ') {
            if (blanks == std::string_view::npos) blanks = i;
            continue;
        }
        if (line[i] == '\\' && ++i == line.size()) return line;
        blanks = std::string_view::npos;
    }
    return line.substr(0, blanks == std::string_view::npos ? end : blanks);
}

}  // namespace

void IgnoreRules::AddText(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        AddLine(line);
        if (feed == std::string_view::npos) break;
        text.remove_prefix(feed + 1);
    }
}

void IgnoreRules::AddLine(std::string_view line) {
    if (line.empty() || line[0] == '#') return;
    line = TrimTrailingBlanks(line);
    bool negated = !line.empty() && line[0] == '!';
    if (negated) line.remove_prefix(1);
    bool directoryOnly = !line.empty() && line.back() == '/';
    if (directoryOnly) line.remove_suffix(1);
    if (line.empty()) return;
    bool lastName = line.find('/') == std::string_view::npos;
    if (line[0] == '/') line.remove_prefix(1);
    m_rules.push_back({Glob(line, Glob::Mode::Path), negated, directoryOnly, lastName});
}

Verdict IgnoreRules::Match(std::string_view path, bool isDirectory) const {
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (auto rule = m_rules.rbegin(); rule != m_rules.rend(); ++rule) {
        if (rule->directoryOnly && !isDirectory) continue;
        if (rule->glob.Matches(rule->lastName ? name : path)) return rule->negated ? Verdict::Keep : Verdict::Ignore;
    }
    return Verdict::None;
}

}  // namespace grep
