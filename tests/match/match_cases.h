// The end-to-end match table: pattern, text and options, the result with
// every capture pair, and the expansion of a template. Plain data, shared by
// the GoogleTest table (match_table_test.cpp) and the loading host that runs
// the library as a Windows DLL (tests/windows/dll_host.cpp).
#ifndef REGEXP_TESTS_MATCH_MATCH_CASES_H
#define REGEXP_TESTS_MATCH_MATCH_CASES_H

namespace match_cases {

enum Options { kNone = 0, kExact = 1, kIgnoreCase = 2 };

struct MatchCase {
    const char16_t *pattern;
    const char16_t *text;
    int options;
    // "no match", or "match" and the pairs as [begin,end) offsets and text,
    // "-" for a group that took no part.
    const char *groups;
    const char16_t *templ = u"";
    const char16_t *replacement = u"";
};

inline constexpr MatchCase kCases[] = {
    // The typical request.
    {u"(a+)b", u"xaaab", kNone, "match [1,4)'aaa'", u"<\\1>", u"<aaa>"},
    // Alternatives in the order written, repetitions greedy or lazy.
    {u"(a|ab)(c|bcd)(d*)", u"abcd", kNone, "match [0,1)'a' [1,4)'bcd' [4,4)''", u"<\\1><\\2><\\3>",
     u"<a><bcd><>"},
    {u"(a*)(a*)", u"aaa", kNone, "match [0,3)'aaa' [3,3)''", u"\\1-\\2", u"aaa-"},
    {u"(a*?)(a*)", u"aaa", kNone, "match [0,0)'' [0,3)'aaa'", u"\\1-\\2", u"-aaa"},
    {u"(a?)(a?\?)(a?)", u"aa", kNone, "match [0,1)'a' [1,1)'' [1,2)'a'"},
    {u"([ab]+?)(b*)", u"abb", kNone, "match [0,1)'a' [1,3)'bb'"},
    {u"(a{2,3})(a*)", u"aaaaa", kNone, "match [0,3)'aaa' [3,5)'aa'"},
    {u"(a{2,3}?)(a*)", u"aaaaa", kNone, "match [0,2)'aa' [2,5)'aaa'"},
    {u"(a|b)*?b", u"aab", kNone, "match [1,2)'a'"},
    // The optional passes of a bounded repetition are independent copies: a
    // lazy bound tries each single pass before two passes.
    {u"(a|aa){0,2}?b", u"aab", kNone, "match [0,2)'aa'"},
    {u"(a|aa){0,2}b", u"aab", kNone, "match [1,2)'a'"},
    // Groups: a group not passed has no pair, a repeated one its last pass.
    {u"(x)|(y)", u"zy", kNone, "match - [1,2)'y'", u"<\\1|\\2>", u"<|y>"},
    {u"(a)*", u"aaa", kNone, "match [2,3)'a'"},
    {u"(a|(b))+", u"ba", kNone, "match [1,2)'a' [0,1)'b'"},
    {u"(a){3}(b)", u"aaab", kNone, "match [2,3)'a' [3,4)'b'"},
    {u"()", u"x", kNone, "match [0,0)''"},
    {u"(a)|b", u"b", kNone, "match -", u"[\\1]", u"[]"},
    {u"((a)|b)+", u"ab", kNone, "match [1,2)'b' [0,1)'a'"},
    // The leftmost start wins; the search stops at the first line feed.
    {u"(b+)", u"abbb", kNone, "match [1,4)'bbb'"},
    {u"b", u"a\nb", kNone, "no match"},
    {u"b", u"ab\nb", kNone, "match", u"found", u"found"},
    {u"(\n)", u"a\nb", kNone, "match [1,2)'\n'"},
    {u"(.*)", u"ab\ncd", kNone, "match [0,2)'ab'"},
    {u"(x*)", u"y\nx", kNone, "match [0,0)''"},
    {u"a", u"", kNone, "no match"},
    {u"^$", u"", kNone, "match"},
    {u"a*", u"", kNone, "match"},
    {u"$", u"abc", kNone, "match"},
    // Anchors hold only at the very start and end of the text.
    {u"^ab", u"ab", kNone, "match"},
    {u"^ab", u"cab", kNone, "no match"},
    {u"(^a)", u"ba", kNone, "no match"},
    {u"^a|(b)", u"cb", kNone, "match [1,2)'b'"},
    {u"a$", u"a\n", kNone, "no match"},
    {u"(\n)$", u"a\n", kNone, "match [1,2)'\n'"},
    {u"a^b", u"ab", kNone, "no match"},
    {u"a.b", u"a\nb", kNone, "no match"},
    {u"a[^x]b", u"a\nb", kNone, "match"},
    {u"a\\sb", u"a\nb", kNone, "match"},
    // Exact Match: the whole text, line feeds included.
    {u"a", u"ab", kExact, "no match"},
    {u"a", u"a", kExact, "match"},
    {u"(a|ab)", u"ab", kExact, "match [0,2)'ab'"},
    {u"(a*)b", u"xab", kExact, "no match"},
    {u"(.*)", u"a\nb", kExact, "no match"},
    {u"(a\\nb)", u"a\nb", kExact, "match [0,3)'a\nb'"},
    // Ignore Case: characters, literal runs and sets fold; '.' is unaffected.
    {u"abc", u"xABC", kIgnoreCase, "match"},
    {u"(b)", u"B", kIgnoreCase, "match [0,1)'B'", u"\\1", u"B"},
    {u"[a-c]", u"B", kIgnoreCase, "match"},
    {u"[^a-c]", u"B", kIgnoreCase, "no match"},
    {u"\\W", u"B", kIgnoreCase, "no match"},
    {u"(\\l+)", u"aBc", kIgnoreCase | kExact, "match [0,3)'aBc'"},
    {u"abc", u"ABC", kNone, "no match"},
    // Literal runs of more than 32 characters, escapes and sets.
    {u"(0123456789abcdefghij0123456789abcdefghij)", u"x0123456789abcdefghij0123456789abcdefghij",
     kNone, "match [1,41)'0123456789abcdefghij0123456789abcdefghij'"},
    {u"(a\\x0000b)|(ab)", u"ab", kNone, "match - [0,2)'ab'"},
    {u"[\\x0000a]", u"a", kNone, "match"},
    {u"(\\x0041\\X0042)", u"AB", kNone, "match [0,2)'AB'"},
    {u"a-b]c}", u"a-b]c}", kExact, "match"},
    {u"[]a]+", u"]a", kExact, "match"},
    {u"[a-]+", u"-a-", kExact, "match"},
    {u"[^]]", u"]", kNone, "no match"},
    {u"\\d+\\.\\d", u"v12.5", kNone, "match"},
};

}  // namespace match_cases

#endif
