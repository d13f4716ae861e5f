// Glob: a backtracking matcher in the manner of git's wildmatch. A '*' tries
// each length in turn; when a star that cannot cross '/' meets one, no
// longer try of an enclosing star of the same kind can succeed either, so
// the failure goes up to the nearest '**' (AbortToDoubleStar), and past the
// end of the text to the top (AbortAll): this keeps patterns with many
// stars from taking exponential time.
#include "glob.hpp"

#include <cctype>
#include <cstring>

namespace grep {

namespace {

constexpr std::size_t kNone = std::string::npos;

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Whether c is in the POSIX class of that name; false with known = false for an unknown name.
bool InClass(std::string_view name, unsigned char c, bool ignoreCase, bool &known) {
    known = true;
    if (name == "alnum") return std::isalnum(c);
    if (name == "alpha") return std::isalpha(c);
    if (name == "blank") return c == ' ' || c == '\t';
    if (name == "cntrl") return std::iscntrl(c);
    if (name == "digit") return std::isdigit(c);
    if (name == "graph") return std::isgraph(c);
    if (name == "lower") return ignoreCase ? std::isalpha(c) : std::islower(c);
    if (name == "print") return std::isprint(c);
    if (name == "punct") return std::ispunct(c);
    if (name == "space") return std::isspace(c);
    if (name == "upper") return ignoreCase ? std::isalpha(c) : std::isupper(c);
    if (name == "xdigit") return std::isxdigit(c);
    known = false;
    return false;
}

}  // namespace

bool Glob::Matches(std::string_view text) const { return MatchFrom(0, text) == Result::Match; }

bool Glob::Same(unsigned char a, unsigned char b) const { return a == b || (m_ignoreCase && Lower(a) == Lower(b)); }

Glob::Result Glob::MatchFrom(std::size_t p, std::string_view text) const {
    const std::string &pattern = m_pattern;
    const bool path = m_mode == Mode::Path;
    std::size_t t = 0;
    for (; p < pattern.size(); ++p, ++t) {
        const char pc = pattern[p];
        if (t == text.size() && pc != '*') return Result::AbortAll;
        switch (pc) {
        case '\\':
            if (++p == pattern.size()) return Result::NoMatch;  // a trailing backslash matches nothing
            if (!Same(pattern[p], text[t])) return Result::NoMatch;
            break;
        case '?':
            if (path && text[t] == '/') return Result::NoMatch;
            break;
        case '[': {
            bool in = InSet(p, static_cast<unsigned char>(text[t]));
            if (p == kNone) return Result::AbortAll;
            if (!in || (path && text[t] == '/')) return Result::NoMatch;
            break;
        }
        case '*': {
            bool crossesSlash = !path;
            if (p + 1 < pattern.size() && pattern[p + 1] == '*') {
                const std::size_t first = p;
                while (p + 1 < pattern.size() && pattern[p + 1] == '*') ++p;
                const std::size_t after = p + 1;
                bool segmentStart = first == 0 || pattern[first - 1] == '/';
                bool segmentEnd = after == pattern.size() || pattern[after] == '/' ||
                                  (pattern[after] == '\\' && after + 1 < pattern.size() && pattern[after + 1] == '/');
                if (path && segmentStart && segmentEnd) {
                    // "**/" may also stand for no directory at all.
                    if (after < pattern.size() && pattern[after] == '/' &&
                        MatchFrom(after + 1, text.substr(t)) == Result::Match)
                        return Result::Match;
                    crossesSlash = true;
                }
            }
            ++p;
            const std::string_view rest = text.substr(t);
            if (p == pattern.size()) {
                if (!crossesSlash && rest.find('/') != std::string_view::npos) return Result::AbortToDoubleStar;
                return Result::Match;
            }
            for (std::size_t i = 0; i < rest.size(); ++i) {
                Result result = MatchFrom(p, rest.substr(i));
                if (result != Result::NoMatch) {
                    if (!crossesSlash || result != Result::AbortToDoubleStar) return result;
                } else if (!crossesSlash && rest[i] == '/') {
                    return Result::AbortToDoubleStar;
                }
            }
            return Result::AbortAll;
        }
        default:
            if (!Same(pc, text[t])) return Result::NoMatch;
        }
    }
    return t == text.size() ? Result::Match : Result::NoMatch;
}

bool Glob::InSet(std::size_t &p, unsigned char c) const {
    const std::string &pattern = m_pattern;
    const std::size_t size = pattern.size();
    ++p;
    const bool negated = p < size && (pattern[p] == '!' || pattern[p] == '^');
    if (negated) ++p;
    bool matched = false;
    int previous = -1;  // the last single member, which a '-' makes the start of a range
    for (bool first = true;; first = false, ++p) {
        if (p >= size) break;
        unsigned char pc = static_cast<unsigned char>(pattern[p]);
        if (pc == ']' && !first) return matched != negated;
        if (pc == '\\') {
            if (++p >= size) break;
            pc = static_cast<unsigned char>(pattern[p]);
            matched |= Same(pc, c);
            previous = pc;
        } else if (pc == '-' && previous >= 0 && p + 1 < size && pattern[p + 1] != ']') {
            unsigned char end = static_cast<unsigned char>(pattern[++p]);
            if (end == '\\') {
                if (++p >= size) break;
                end = static_cast<unsigned char>(pattern[p]);
            }
            auto within = [&](unsigned char x) { return x >= previous && x <= end; };
            matched |= within(c) || (m_ignoreCase && (within(Lower(c)) || within(static_cast<unsigned char>(std::toupper(c)))));
            previous = -1;
        } else if (pc == '[' && p + 1 < size && pattern[p + 1] == ':') {
            std::size_t close = pattern.find(']', p + 2);
            if (close == kNone) break;
            if (close < p + 3 || pattern[close - 1] != ':') {  // no ":]": the '[' is an ordinary member
                matched |= Same(pc, c);
                previous = pc;
                continue;
            }
            bool known = false;
            matched |= InClass(std::string_view(pattern).substr(p + 2, close - 1 - (p + 2)), c, m_ignoreCase, known);
            if (!known) break;
            previous = -1;
            p = close;
        } else {
            matched |= Same(pc, c);
            previous = pc;
        }
    }
    p = kNone;  // no ']', or a malformed class: the set matches nothing
    return false;
}

}  // namespace grep
