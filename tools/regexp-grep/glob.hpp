// Glob: a shell wildcard pattern matched against a name or a path, byte by
// byte: '*' (any run), '?' (one character), '[...]' sets (ranges, '!' or '^'
// to negate, POSIX classes such as [:alpha:]) and '\' to quote the next
// character. In path mode (gitignore's rules) none of them matches '/', and
// '**' as a whole path segment ('**/', '/**/', '/**') matches any number of
// directories; in name mode (fnmatch's, for --include) '*' matches '/' too.
// Tested by tests/tool (beside git check-ignore, grep --include, ripgrep -g).
#ifndef REGEXP_GREP_GLOB_HPP
#define REGEXP_GREP_GLOB_HPP

#include <string>
#include <string_view>

namespace grep {

class Glob {
public:
    enum class Mode { Name, Path };

    Glob(std::string_view pattern, Mode mode, bool ignoreCase = false)
        : m_pattern(pattern), m_mode(mode), m_ignoreCase(ignoreCase) {}

    bool Matches(std::string_view text) const;
    const std::string &Pattern() const { return m_pattern; }

private:
    enum class Result { Match, NoMatch, AbortAll, AbortToDoubleStar };

    Result MatchFrom(std::size_t p, std::string_view text) const;
    // A '[' set at m_pattern[p]: whether c is in it; p moves past its ']'. False with p at npos
    // for a set without its ']' (which matches nothing).
    bool InSet(std::size_t &p, unsigned char c) const;
    bool Same(unsigned char a, unsigned char b) const;

    std::string m_pattern;
    Mode m_mode;
    bool m_ignoreCase;
};

}  // namespace grep

#endif
