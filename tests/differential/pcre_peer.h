// PCRE2's 16-bit library as a second oracle, on the part of the syntax where
// its semantics and the library's coincide. A reference tree is written in
// PCRE2 syntax (every character in hexadecimal, classes as explicit sets,
// anchors as \A and \z) and run with the library's search rule: the match
// must begin at or before the first line feed.
#ifndef REGEXP_TESTS_DIFFERENTIAL_PCRE_PEER_H
#define REGEXP_TESTS_DIFFERENTIAL_PCRE_PEER_H

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <optional>
#include <string>
#include <string_view>

#include "reference_matcher.h"

namespace differential {

// The tree in PCRE2 syntax, or nothing when PCRE2 would choose another
// match: a lazy bounded repetition with two or more optional passes over a
// body with groups (the library's optional passes are independent copies,
// which PCRE2 cannot write without renumbering the groups).
// nulIsACharacter: texts may hold NUL, which '\x0000' then takes.
std::optional<std::u16string> TranslateToPcre(const reference::Node &root, bool nulIsACharacter = false);

class PcrePattern {
public:
    // caseless: PCRE2's own folding, the same as the host's ASCII lowering.
    PcrePattern(const std::u16string &pcreSyntax, bool caseless);
    ~PcrePattern();
    PcrePattern(const PcrePattern &) = delete;
    PcrePattern &operator=(const PcrePattern &) = delete;

    bool Compiled() const { return m_code != nullptr; }
    // PCRE2 refused the pattern for its size, which its own limits decide.
    bool TooLarge() const { return m_errorCode == PCRE2_ERROR_PATTERN_TOO_LARGE; }
    std::string CompileError() const { return m_error; }
    // groups: the number of groups to report. Exact Match anchors the start.
    // The search begins at from and, unless pastLineFeeds, a match must
    // begin at or before the first line feed from there on.
    reference::Result Match(std::u16string_view text, int groups, bool exactMatch, size_t from = 0,
                            bool pastLineFeeds = false) const;

private:
    pcre2_code *m_code = nullptr;
    pcre2_match_data *m_data = nullptr;
    pcre2_match_context *m_context = nullptr;
    std::string m_error;
    int m_errorCode = 0;
};

}  // namespace differential

#endif
