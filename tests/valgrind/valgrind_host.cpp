// A host for valgrind's memcheck: a broad workload through the shared
// library, with every pattern, text, template and class string in a heap
// block of its exact size that ends where the string ends, so that any read
// of the library past a terminator or a text's end lands outside the block.
// The workload: literals, classes, sets, sets of literals, groups and
// bounds, compiled plainly and under Exact Match; RE_Match with and without
// Ignore Case on short texts of every length at eight alignments; walks of
// REX_Match over a long text with a length and no terminator, from offsets,
// with and without REX_PASTLINEFEEDS and REX_IGNORECASE; spans,
// replacements, changed syntax and classes. It checks that answers do not
// depend on where a text lies, nor on how it is given, and that every block
// comes back. build.sh test runs it under valgrind, which fails the step on
// any error; it also runs on its own as a test. Exit status 0 when all held.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "regexp.h"

namespace {

long g_liveBlocks = 0;
int g_failures = 0;

void RE_CALL Log(int level, REE_RETCODE code, const char *message) {
    if (level == RE_LOG_INTERNAL)
        std::fprintf(stderr, "internal report %d: %s\n", int(code), message);
}
void *RE_CALL Allocate(size_t size) {
    void *block = std::malloc(size);
    g_liveBlocks += block != nullptr;
    return block;
}
void RE_CALL Release(void *block) {
    g_liveBlocks -= block != nullptr;
    std::free(block);
}
void RE_CALL Reserved() {}
uint32_t RE_CALL FoldCase(uint32_t c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

void Check(bool ok, const std::string &what) {
    if (!ok && ++g_failures <= 20)
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
}

std::string Narrow(const std::u16string &s) {
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// A string in a block of its own that ends with its last unit (and the NUL
// when terminated), starting `shift` units into the block.
class ExactBlock {
public:
    ExactBlock(const std::u16string &text, bool terminated, size_t shift = 0) {
        const size_t units = shift + text.size() + (terminated ? 1 : 0);
        m_block = static_cast<RE_WCHAR *>(std::malloc(units ? units * sizeof(RE_WCHAR) : 1));
        for (size_t i = 0; i < shift; ++i)
            m_block[i] = RE_WCHAR('#');
        for (size_t i = 0; i < text.size(); ++i)
            m_block[shift + i] = RE_WCHAR(text[i]);
        if (terminated)
            m_block[shift + text.size()] = 0;
        m_text = m_block + shift;
    }
    ExactBlock(const ExactBlock &) = delete;
    ExactBlock &operator=(const ExactBlock &) = delete;
    ~ExactBlock() { std::free(m_block); }
    const RE_WCHAR *Get() const { return m_text; }

private:
    RE_WCHAR *m_block;
    const RE_WCHAR *m_text;
};

std::u16string Repeat(const std::u16string &s, size_t n) {
    std::u16string out;
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

const std::vector<std::u16string> &Patterns() {
    static const std::vector<std::u16string> patterns = [] {
        std::vector<std::u16string> p = {
            // Literals of every length the scans treat apart.
            u"a", u"e", u"Holmes", u"Sherlock Holmes", u"the", u"zq", u"xyz", u"\xE9t\xE9",
            u"Watson, the doctor", u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop", u"\\x0000", u"a\\x0000b",
            // First characters of few kinds and ranges.
            u"[aeiou]x", u"[0-9]+", u"[a-z]+ing", u"\\d{2,4}-\\d\\d", u"\\w+@\\w+\\.com", u"[A-Z][a-z]+",
            u"[^a-z ]+", u"\\s+\\n", u"[\\x0100-\\x01FF]", u"\\u", u"[\\d\\l]x",
            // Sets of literals.
            u"Sherlock|Holmes|Watson|Irene|Moriarty|Lestrade|Hudson|Baker",
            u"cat|dog|bird|fish|frog|newt|mole|hare|lynx|wolf|bear|deer|seal|crab|wasp|moth|duck",
            u"(street|road|lane)s?", u"(a|b|c|d|e)(f|g|h)", u"foo|foobar|bar|barfoo", u"x|y",
            u"alpha|beta|gamma|delta|epsilon|zeta|eta|theta|iota|kappa|lambda|mu|nu|xi|omicron|pi|rho|sigma|tau",
            // Anchors, groups, loops and bounds.
            u"^The", u"end\\.$", u"^$", u"^.*$", u"(a+)+b", u"(\\w+) (\\w+)", u"((a)|(b))*c", u"(.*?),",
            u"a{3,5}?", u"(ab){2,}", u"(x|y){0,3}z", u"[a-c]{1,3}?d", u".", u".*", u"(.)\\1?", u"a.c",
            u"(\\d+)\\.(\\d+)", u"([^,]*),([^,]*)", u"h.*s", u"e{2}", u"(th|sh)[aeiou]", u"[ab]{2}\\d{2}ab{2}",
            u"^(\\w+\\s?)+$", u"(Holmes|Watson)[^.]*\\.",
        };
        // Generated combinations of the fragments the compiler treats apart.
        const char16_t *atoms[] = {u"a", u"th", u"[a-f]", u"\\d", u"\\w", u".", u"(e|o)", u"(in)", u"[^ ]",
                                   u"s", u"Holmes", u"\\s", u"(ab|cd)"};
        const char16_t *quantifiers[] = {u"", u"", u"*", u"+", u"?", u"{2}", u"{1,3}", u"*?", u"{0,2}?"};
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        while (p.size() < 200) {
            std::u16string pattern;
            for (uint32_t items = 1 + next(4); items > 0; --items)
                pattern += std::u16string(atoms[next(13)]) + quantifiers[next(9)];
            if (next(4) == 0)
                pattern += u"|" + std::u16string(atoms[next(13)]);
            p.push_back(pattern);
        }
        return p;
    }();
    return patterns;
}

// A text of lines of words, names, numbers, punctuation, non-ASCII letters
// and a surrogate pair, built the same way on every run.
std::u16string LongText(size_t units) {
    const char16_t *words[] = {u"the", u"Sherlock", u"Holmes", u"said", u"Watson", u"street", u"1887", u"42.5",
                               u"caf\xE9", u"\x03A9mega", u"dog", u"alpha", u"barfoo", u"THE", u"mail@host.com",
                               u"and", u"\xD83D\xDE00", u"end.", u"ab12ab", u"x,y"};
    std::u16string text;
    uint32_t seed = 7;
    while (text.size() < units) {
        seed = seed * 1103515245u + 12345u;
        text += words[(seed >> 16) % 20];
        text += (seed >> 8) % 9 == 0 ? u'\n' : u' ';
    }
    text.resize(units);
    return text;
}

struct Answer {
    REE_RETCODE code;
    REX_SPAN whole;
    bool operator==(const Answer &other) const {
        return code == other.code && whole.begin == other.whole.begin && whole.end == other.whole.end;
    }
};

Answer Spans(RE_PATTERN *pattern, REE_RETCODE code) {
    Answer answer{code, {REX_UNSET, REX_UNSET}};
    if (code == REE_MATCH)
        REX_GetSpans(pattern, &answer.whole, 1);
    return answer;
}

// Every match of the text from offset 0, each search from where the last
// match ended (one further for an empty one).
std::vector<Answer> Walk(RE_PATTERN *pattern, const RE_WCHAR *text, size_t length, uint32_t flags) {
    const ExactBlock templ(u"<\\1|\\2>", true);
    std::vector<Answer> matches;
    for (size_t at = 0; at <= length;) {
        const REE_RETCODE code = REX_Match(pattern, text, length, at, flags);
        if (code != REE_MATCH) {
            Check(code == REE_NOMATCH, "REX_Match failed");
            break;
        }
        matches.push_back(Spans(pattern, code));
        const REX_SPAN whole = matches.back().whole;
        at = whole.end > whole.begin ? whole.end : whole.end + 1;
        if (matches.size() % 64 == 0) {
            RE_WCHAR *replacement = RE_Replace(pattern, templ.Get());
            Check(replacement != nullptr, "RE_Replace after REX_Match");
            RE_FreeReplacement(replacement);
        }
    }
    return matches;
}

// RE_Match on every prefix of a line of the long text, at eight alignments:
// the answers must not depend on where the text lies.
void ShortTexts(RE_PATTERN *pattern, const std::u16string &name, const std::u16string &line) {
    const ExactBlock templ(u"[\\0:\\1]", true);
    for (size_t length = 0; length <= line.size(); ++length) {
        const std::u16string text = line.substr(0, length);
        Answer first{};
        for (size_t shift = 0; shift < 8; ++shift) {
            const ExactBlock block(text, true, shift);
            const Answer answer = Spans(pattern, RE_Match(pattern, block.Get()));
            if (shift == 0)
                first = answer;
            else
                Check(answer == first, "the answer moved with the text: " + Narrow(name) + " on " + Narrow(text));
            if (answer.code == REE_MATCH && shift == 7) {
                RE_WCHAR *replacement = RE_Replace(pattern, templ.Get());
                Check(replacement != nullptr, "RE_Replace");
                RE_FreeReplacement(replacement);
            }
        }
    }
}

void RunPattern(const std::u16string &source, const std::u16string &line, const ExactBlock &longText,
                const ExactBlock &longTerminated, size_t longLength) {
    for (uint32_t options : {0u, unsigned(RE_OPT_EXACTMATCH)}) {
        RE_SetOptions(options);
        const ExactBlock patternBlock(source, true);
        RE_PATTERN *pattern = RE_NewPattern(patternBlock.Get());
        RE_SetOptions(0);
        Check(pattern != nullptr, "RE_NewPattern: " + Narrow(source));
        if (!pattern)
            continue;
        ShortTexts(pattern, source, line);
        RE_SetOptions(RE_OPT_IGNORECASE);
        ShortTexts(pattern, source, line);
        RE_SetOptions(0);
        if (options == 0) {
            for (uint32_t flags : {0u, unsigned(REX_PASTLINEFEEDS), unsigned(REX_PASTLINEFEEDS | REX_IGNORECASE)})
                Walk(pattern, longText.Get(), longLength, flags);
            // The whole text, given with its terminator, answers as the
            // first search of a walk over it with its length.
            const Answer whole = Spans(pattern, RE_Match(pattern, longTerminated.Get()));
            const Answer first = Spans(pattern, REX_Match(pattern, longText.Get(), longLength, 0, 0));
            Check(whole == first, "RE_Match and REX_Match differ: " + Narrow(source));
        }
        RE_DeletePattern(pattern);
    }
}

// Patterns under other special characters and classes, set from exact
// blocks.
void ChangedSyntax(const std::u16string &line) {
    const ExactBlock specials(u"^$\\.<->*+?(){}|", true), defaults(u"^$\\.[-]*+?(){}|", true);
    const ExactBlock word(u"abcdefghijklmnopqrstuvwxyz\xE9", true), digit(u"0123456789", true);
    Check(RE_SetSpecialChars(specials.Get()) == REE_OK, "RE_SetSpecialChars");
    Check(RE_SetWordChars(word.Get()) == REE_OK, "RE_SetWordChars");
    Check(RE_SetDigitChars(digit.Get()) == REE_OK, "RE_SetDigitChars");
    for (const char16_t *source : {u"<a-z>+", u"\\w+ \\d", u"<^\\w>{2}", u"(\\w+)\\s(\\d+)"}) {
        const ExactBlock patternBlock(source, true);
        RE_PATTERN *pattern = RE_NewPattern(patternBlock.Get());
        Check(pattern != nullptr, "RE_NewPattern: " + Narrow(source));
        if (pattern)
            ShortTexts(pattern, source, line);
        RE_DeletePattern(pattern);
    }
    RE_SetSpecialChars(defaults.Get());
}

}  // namespace

int main() {
    RE_CALLBACKS callbacks = {Log, Allocate, Release, Reserved, Reserved, Reserved, FoldCase, nullptr};
    if (RE_Init(&callbacks) != REE_OK)
        return 1;
    const size_t longLength = 100000;
    const std::u16string text = LongText(longLength);
    const ExactBlock longText(text, false), longTerminated(text, true);
    const std::u16string line = text.substr(0, 72);
    for (const std::u16string &source : Patterns())
        RunPattern(source, line, longText, longTerminated, longLength);
    ChangedSyntax(line);
    // A pattern longer than any scan's stretch, and one at every length.
    RunPattern(Repeat(u"Holmes|", 40) + u"Watson", line, longText, longTerminated, longLength);
    for (size_t length = 1; length <= 70; ++length) {
        const ExactBlock patternBlock(Repeat(u"a", length), true);
        RE_PATTERN *pattern = RE_NewPattern(patternBlock.Get());
        Check(pattern != nullptr, "RE_NewPattern of a run");
        RE_DeletePattern(pattern);
    }
    RE_Close();
    Check(g_liveBlocks == 0, "blocks still live: " + std::to_string(g_liveBlocks));
    std::printf("%s: %d failed checks\n", g_failures ? "FAILED" : "passed", g_failures);
    return g_failures ? 1 : 0;
}
