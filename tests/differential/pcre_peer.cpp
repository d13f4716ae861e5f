// Translation of reference trees into PCRE2 syntax, and PCRE2 runs.
//
// Bounded repetitions: the library writes 'x{m,n}' as m copies of x and then
// n - m independent optional copies. Greedy, that finds what PCRE2's x{m,n}
// finds: a way that skips a copy and takes a later one is the same as one
// that takes the earlier copy, and is tried after it. Lazy, the library tries
// every single pass before any two passes ('(a|aa){0,2}?b' takes 'aa' on
// 'aab', PCRE2 'a' twice), so a lazy bound is written out as the copies
// themselves when its body has no groups, and is not translated otherwise.
#include "pcre_peer.h"

#include <cstdio>

namespace differential {
namespace {

using reference::Kind;
using reference::Node;

std::u16string HexChar(char16_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\x{%x}", unsigned(c));
    return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

bool HasGroup(const Node &node) {
    if (node.kind == Kind::Group) return true;
    for (const Node &child : node.children)
        if (HasGroup(child)) return true;
    return false;
}

bool Translate(const Node &node, std::u16string &out, bool nul) {
    switch (node.kind) {
    case Kind::Char:
        out += node.ch == 0 && !nul ? u"(?!)" : HexChar(node.ch);
        return true;
    case Kind::Set:
        if (node.members.empty()) {
            out += node.negated ? u"[\\x{0}-\\x{ffff}]" : u"(?!)";
            return true;
        }
        out += node.negated ? u"[^" : u"[";
        for (char16_t m : node.members) out += HexChar(m);
        out += u"]";
        return true;
    case Kind::Any:
        out += u"[^\\x{a}]";
        return true;
    case Kind::Bol:
        out += u"\\A";
        return true;
    case Kind::Eol:
        out += u"\\z";
        return true;
    case Kind::Group:
        out += u"(";
        if (!Translate(node.children[0], out, nul)) return false;
        out += u")";
        return true;
    case Kind::Sequence:
        for (const Node &child : node.children)
            if (!Translate(child, out, nul)) return false;
        return true;
    case Kind::Alternation:
        out += u"(?:";
        for (size_t i = 0; i < node.children.size(); ++i) {
            if (i > 0) out += u"|";
            if (!Translate(node.children[i], out, nul)) return false;
        }
        out += u")";
        return true;
    case Kind::Repeat: {
        std::u16string body = u"(?:";
        if (!Translate(node.children[0], body, nul)) return false;
        body += u")";
        auto number = [](unsigned n) {
            std::string s = std::to_string(n);
            return std::u16string(s.begin(), s.end());
        };
        bool unbounded = node.max == reference::kUnbounded;
        if (node.lazy && !unbounded && node.max - node.min >= 2) {
            if (HasGroup(node.children[0])) return false;
            out += body + u"{" + number(node.min) + u"}";
            for (unsigned i = node.min; i < node.max; ++i) out += body + u"??";
            return true;
        }
        out += body + u"{" + number(node.min) + u"," + (unbounded ? u"" : number(node.max)) + u"}";
        if (node.lazy) out += u"?";
        return true;
    }
    }
    return false;
}

}  // namespace

std::optional<std::u16string> TranslateToPcre(const Node &root, bool nulIsACharacter) {
    std::u16string out;
    if (!Translate(root, out, nulIsACharacter)) return std::nullopt;
    return out;
}

PcrePattern::PcrePattern(const std::u16string &pcreSyntax, bool caseless) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pcreSyntax.data()), pcreSyntax.size(),
                           caseless ? PCRE2_CASELESS : 0, &code, &offset, nullptr);
    if (!m_code) {
        m_errorCode = code;
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(code, message, 256);
        for (PCRE2_UCHAR *p = message; *p; ++p) m_error += char(*p);
        return;
    }
    m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    m_context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(m_context, 1000000);
}

PcrePattern::~PcrePattern() {
    pcre2_match_context_free(m_context);
    pcre2_match_data_free(m_data);
    pcre2_code_free(m_code);
}

reference::Result PcrePattern::Match(std::u16string_view text, int groups, bool exactMatch, size_t from,
                                    bool pastLineFeeds) const {
    reference::Result result;
    int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from,
                         exactMatch ? PCRE2_ANCHORED : 0, m_data, m_context);
    if (rc == PCRE2_ERROR_NOMATCH) return result;
    if (rc < 0) {
        result.outcome = reference::Result::TooLong;
        return result;
    }
    PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_data);
    size_t firstLineFeed = std::min(text.find(u'\n', from), text.size());
    if (ovector[0] > firstLineFeed && !pastLineFeeds) return result;
    result.outcome = reference::Result::Match;
    result.whole = {long(ovector[0]), long(ovector[1])};
    for (int g = 1; g <= groups; ++g) {
        reference::Capture c;
        if (g < rc && ovector[2 * g] != PCRE2_UNSET) {
            c.begin = long(ovector[2 * g]);
            c.end = long(ovector[2 * g + 1]);
        }
        result.groups.push_back(c);
    }
    return result;
}

}  // namespace differential
