// The hostile cases; see hostile_cases.h. Expectations at the limits follow
// the library's named constants, so the table stays right when one changes.
#include "hostile_cases.h"

#include <string>

#include "compile/limits.h"

namespace hostile {

namespace {

// No option bits set: case-sensitive, and a match may begin anywhere in the text.
const uint32_t kPlain = 0;

// Takes 64 bits so that bounds beyond 32 bits reach the pattern in full: 4294967297 is written
// with all ten digits instead of wrapping to 1. Decimal digits are ASCII, so widening each char is
// enough.
std::u16string Number(uint64_t n) {
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// c{n}
std::u16string Bound(const std::u16string &atom, uint64_t n) {
    // The braces bind to the last atom only, so a longer piece must come as a set or a group: "ab"
    // with 3 would repeat just the b.
    return atom + u"{" + Number(n) + u"}";
}

// '^' and then n - 1 single-character nodes: an automaton of exactly n
// nodes (the anchored pattern gets no search prefix).
std::u16string AnchoredNodes(uint32_t n) {
    // n must be at least 1, since n - 1 is unsigned and 0 would wrap to a huge count; 1 gives "^"
    // alone. For n = 130001 the loop appends a{60000}, a{60000} and a{10000}, which together ask
    // for 130000 characters.
    std::u16string pattern = u"^";
    for (uint32_t left = n - 1; left > 0;) {
        // One bound cannot exceed 65535, hence the pieces. 60000 also keeps clear of 32767, which
        // would mean no upper limit; a final remainder of exactly 32767 would do the same, so n
        // must not produce one.
        uint32_t chunk = left < 60000 ? left : 60000;
        pattern += Bound(u"a", chunk);
        left -= chunk;
    }
    return pattern;
}

// '[' with every page of 256 characters as one range ']' (the range from
// '\x0000' holds 1 to 0xFF: a NUL member is left out).
std::u16string EveryPageSet(bool negated) {
    // One range per page is required because a range that crosses a page is refused with
    // REE_BADRANGE, as set_crossing_page expects. The 256 ranges hold 256 * 256 - 1 = 65535
    // members, the figure the string budget rows count with.
    const char16_t *hex = u"0123456789ABCDEF";
    std::u16string set = negated ? u"[^" : u"[";
    for (unsigned page = 0; page < 256; ++page) {
        // The two hex digits of the page number: page 47 is 0x2F, so its range reads
        // \x2F00-\x2FFF.
        std::u16string high = {hex[page >> 4], hex[page & 15]};
        set += u"\\x" + high + u"00-\\x" + high + u"FF";
    }
    return set + u"]";
}

// One character from each page, lone surrogates and U+FFFF among them.
std::u16string EveryPageText() {
    // The low byte varies with the page, so the text does not test the same column of each page.
    // Page 0 gives U+0001 and page 2 gives 75, U+024B. The + 1 keeps page 0 from yielding U+0000,
    // which would end the text at its first character.
    std::u16string text;
    for (unsigned page = 0; page < 256; ++page)
        text += char16_t(page << 8 | ((page * 37 + 1) & 0xFF));
    return text + u"\xD800\xDFFF\xFFFF";
}

// The compile code for a valid pattern of this many nodes; exactly kMaxNodes is still accepted.
// Callers spell out the count: each copy in (a){65535} takes three nodes, for the group's start,
// the a and the group's end, and 2 more are added, so 3 * 65535 + 2 = 196607. Making a group copy
// optional costs two further nodes, hence the factor 5 for (a){0,65535}.
REE_RETCODE WithinNodes(uint64_t nodes) {
    return nodes <= kMaxNodes ? REE_OK : REE_NOMEMORY;
}

// Adds the second limit, the total string length of all sets. Both limits fail with the same code,
// so the order of the checks does not show. For nodes_sets_copied, 60000 copies of 99 units ask
// for 5940000 units, however few nodes they need.
REE_RETCODE WithinBudget(uint64_t nodes, uint64_t stringUnits) {
    return stringUnits <= kMaxStringUnits ? WithinNodes(nodes) : REE_NOMEMORY;
}

}  // namespace

// The exact length is reserved first, so even megabyte strings are built without regrowing. A
// count of 0 gives an empty string, which lets callers compute counts such as depth - 15 down to
// nothing.
std::u16string Repeat(const std::u16string &text, size_t count) {
    std::u16string out;
    out.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += text;
    return out;
}

// Each row gives name, pattern, text, options, compile code and match result. Where the compile
// code depends on a limit, the match result is the one that holds if the pattern is accepted.
std::vector<HostileCase> HostileCases() {
    const size_t depth = kMaxGroupDepth;
    const std::u16string megabytes = Repeat(u"x", 2 * 1024 * 1024);  // 4 MB of UTF-16
    // With two equal choices for each a, (a|a)*b has 2 to the power 40 paths through this text,
    // all of which fail, so a matcher that tries them one by one would not finish.
    const std::u16string as40 = Repeat(u"a", 40);
    // Held in 64 bits so that node counts such as 2 * groups + 2 are computed at the width
    // WithinNodes takes.
    const uint64_t groups = kMaxGroups;
    // Rows at a limit come in pairs, one on each side. kMaxStringUnits / 65536 - 2 copies of the
    // full set stay within the budget, because the divisor exceeds the 65535 units of a copy and
    // two copies are spared; kMaxStringUnits / 65535 + 1 copies exceed it whatever the constant
    // is. The text is cut to the same number of characters, one for each copy. nodes_at_cap needs
    // all kMaxNodes - 1 characters, so its partner with one fewer must fail. nodes_doubling asks
    // for 2 to the power 30 copies from a short pattern.
    std::vector<HostileCase> cases = {
        // Nesting of groups.
        {"nesting_at_limit", Repeat(u"(", depth) + u"a" + Repeat(u")", depth), u"xa", kPlain, REE_OK, REE_MATCH},
        {"nesting_past_limit", Repeat(u"(", depth + 1) + u"a" + Repeat(u")", depth + 1), u"a", kPlain, REE_NOMEMORY,
         REE_NOMATCH},
        {"nesting_100000_open", Repeat(u"(", 100000), u"a", kPlain, REE_NOMEMORY, REE_NOMATCH},
        {"nesting_alternatives_at_limit", Repeat(u"(a|", depth) + u"b" + Repeat(u")", depth), u"b", kPlain, REE_OK,
         REE_MATCH},
        {"nesting_repeated_at_limit", Repeat(u"(", depth) + u"a" + Repeat(u")", depth) + u"{3}", u"aaa", kPlain,
         REE_OK, REE_MATCH},
        {"nesting_loops_at_limit", Repeat(u"(", depth) + u"a" + Repeat(u")+", depth), u"aaaa", kPlain, REE_OK,
         REE_MATCH},
        {"nesting_inner_repeated_at_limit", Repeat(u"(", depth - 1) + u"(a){2}" + Repeat(u")", depth - 1), u"aa",
         kPlain, REE_OK, REE_MATCH},
        {"nesting_looped_alternatives_at_limit", Repeat(u"(a|", depth) + u"b" + Repeat(u")+", depth), u"xb", kPlain,
         REE_OK, REE_MATCH},
        // The innermost 15 levels double: the innermost group is parsed 32768
        // times, each time through the levels around it.
        {"nesting_doubled_at_limit", Repeat(u"(", depth) + u"a" + Repeat(u"){2}", 15) + Repeat(u")", depth - 15),
         Repeat(u"a", 1 << 15), kPlain, REE_OK, REE_MATCH},
        // Automaton size: repetition copies its atom.
        {"nodes_at_cap", AnchoredNodes(kMaxNodes), Repeat(u"a", kMaxNodes - 1), kPlain, REE_OK, REE_MATCH},
        {"nodes_at_cap_short_text", AnchoredNodes(kMaxNodes), Repeat(u"a", kMaxNodes - 2), kPlain, REE_OK,
         REE_NOMATCH},
        {"nodes_past_cap", AnchoredNodes(kMaxNodes + 1), u"a", kPlain, REE_NOMEMORY, REE_NOMATCH},
        {"nodes_doubling", Repeat(u"(", 30) + u"a" + Repeat(u"){2}", 30), u"a", kPlain, REE_NOMEMORY, REE_NOMATCH},
        {"nodes_thousand_million", u"((a{1000}){1000}){1000}", u"a", kPlain, REE_NOMEMORY, REE_NOMATCH},
        {"nodes_sets_copied", Bound(u"[a-z\\d\\w]", 60000), u"a", kPlain, WithinBudget(60002, 60000 * 99),
         REE_NOMATCH},
        // Bounds: 16 bits, 32767 meaning no upper limit.
        {"bound_65535", Bound(u"a", 65535), Repeat(u"a", 65535), kPlain, WithinNodes(65537), REE_MATCH},
        {"bound_0_to_65535", u"a{0,65535}", u"a", kPlain, WithinNodes(3 * 65535 + 2), REE_MATCH},
        {"bound_65536", Bound(u"a", 65536), u"a", kPlain, REE_BADLIMIT, REE_NOMATCH},
        // The optional copies are short texts: the breadth-first engine visits
        // every copy at every position.
        {"bound_any_1_to_65535", u"^.{1,65535}$", Repeat(u"x", 20), kPlain, WithinNodes(1 + 3 * 65534 + 1),
         REE_MATCH},
        {"bound_any_1_to_65535_line_feed", u"^.{1,65535}$", Repeat(u"x", 20) + u"\n", kPlain,
         WithinNodes(1 + 3 * 65534 + 1), REE_NOMATCH},
        {"bound_group_65535", u"(a){65535}", Repeat(u"a", 65535), kPlain, WithinNodes(3 * 65535 + 2), REE_MATCH},
        {"bound_group_65535_one_short", u"(a){65535}", Repeat(u"a", 65534), kPlain, WithinNodes(3 * 65535 + 2),
         REE_NOMATCH},
        {"bound_group_0_to_65535", u"^(a){0,65535}$", Repeat(u"a", 20), kPlain, WithinNodes(5 * 65535 + 2),
         REE_MATCH},
        {"bound_group_65536", u"(a){65536}", u"a", kPlain, REE_BADLIMIT, REE_NOMATCH},
        {"bound_group_0_to_65536", u"(a){0,65536}", u"a", kPlain, REE_BADLIMIT, REE_NOMATCH},
        // The largest automata: six and seven groups of 65535 copies.
        {"bound_65535_six_times", u"^(a{65535}){6}$", Repeat(u"a", 6 * 65535), kPlain,
         WithinNodes(6 * 65537 + 2), REE_MATCH},
        {"bound_65535_seven_times", u"(a{65535}){7}", u"a", kPlain, WithinNodes(7 * 65537 + 2), REE_NOMATCH},
        {"bound_nested_groups_0_to_65535", u"((a)){0,65535}", u"a", kPlain, WithinNodes(7 * 65535 + 2),
         REE_NOMATCH},
        {"bound_max_65536", u"a{1,65536}", u"a", kPlain, REE_BADLIMIT, REE_NOMATCH},
        {"bound_2_pow_32_plus_1", Bound(u"a", 4294967297ull), u"a", kPlain, REE_BADLIMIT, REE_NOMATCH},
        {"bound_2_pow_16_plus_2", Bound(u"a", 65538), u"a", kPlain, REE_BADLIMIT, REE_NOMATCH},
        {"bound_30_digits", u"a{123456789012345678901234567890}", u"a", kPlain, REE_BADLIMIT, REE_NOMATCH},
        {"bound_min_above_max", u"a{70000,2}", u"a", kPlain, REE_BADLIMIT, REE_NOMATCH},
        {"bound_32767_is_unbounded", Bound(u"a", 32767), Repeat(u"a", 32800), kPlain, WithinNodes(32767 + 4),
         REE_MATCH},
        {"bound_32768", Bound(u"a", 32768), Repeat(u"a", 32767), kPlain, WithinNodes(32768 + 2), REE_NOMATCH},
        {"bound_lazy_wide", u"a{1,9000}?b", u"aaaaab", kPlain, WithinNodes(1 + 3 * 8999 + 3), REE_MATCH},
        // Group numbers are 16-bit.
        {"groups_at_limit", Repeat(u"()", groups), u"", kPlain, WithinNodes(2 * groups + 2), REE_MATCH},
        {"groups_past_limit", Repeat(u"()", groups + 1), u"", kPlain, REE_NOMEMORY, REE_NOMATCH},
        {"groups_many_in_text", Repeat(u"(a)", 10000), Repeat(u"a", 10000), kPlain, WithinNodes(30002), REE_MATCH},
        // Literal runs of any length become nodes of 32 characters.
        {"literal_100000", Repeat(u"abcdefgh", 12500), u"x" + Repeat(u"abcdefgh", 12500), kPlain, REE_OK, REE_MATCH},
        {"literal_100000_last_differs", Repeat(u"abcdefgh", 12500), Repeat(u"abcdefgh", 12499) + u"abcdefgX",
         kPlain, REE_OK, REE_NOMATCH},
        {"literal_escaped_run", Repeat(u"\\.", 50000), Repeat(u".", 50000), kPlain, REE_OK, REE_MATCH},
        {"literal_ignore_case", Repeat(u"AbC", 20000), Repeat(u"aBc", 20000), RE_OPT_IGNORECASE, REE_OK, REE_MATCH},
        // Sets over every page of 256 characters.
        {"set_every_page", u"^" + EveryPageSet(false) + u"+$", EveryPageText(), kPlain, REE_OK, REE_MATCH},
        {"set_every_page_negated", EveryPageSet(true), EveryPageText(), kPlain, REE_OK, REE_NOMATCH},
        {"set_every_page_ignore_case", u"^" + EveryPageSet(false) + u"+$", EveryPageText(), RE_OPT_IGNORECASE, REE_OK,
         REE_MATCH},
        {"set_crossing_page", u"[\\x00FF-\\x0100]", u"a", kPlain, REE_BADRANGE, REE_NOMATCH},
        // Every copy of a repeated set owns its string of 65535 members.
        {"set_every_page_copies_within_budget", Bound(EveryPageSet(false), kMaxStringUnits / 65536 - 2),
         EveryPageText().substr(0, kMaxStringUnits / 65536 - 2), kPlain, REE_OK, REE_MATCH},
        {"set_every_page_copies_past_budget", Bound(EveryPageSet(false), kMaxStringUnits / 65535 + 1), u"a", kPlain,
         REE_NOMEMORY, REE_NOMATCH},
        // '\x0000' can never match: a text holds no NUL.
        {"nul_in_literal_run", u"a\\x0000b", u"ab", kPlain, REE_OK, REE_NOMATCH},
        {"nul_ends_no_run", u"a\\x0000", u"a", kPlain, REE_OK, REE_NOMATCH},
        {"nul_alone", u"\\x0000", u"abc", kPlain, REE_OK, REE_NOMATCH},
        {"nul_repeated", u"\\x0000*b", u"b", kPlain, REE_OK, REE_MATCH},
        {"nul_in_set", u"[\\x0000a]", u"a", kPlain, REE_OK, REE_MATCH},
        {"nul_only_in_set", u"[\\x0000]", u"abc", kPlain, REE_OK, REE_NOMATCH},
        {"nul_negated_set", u"[^\\x0000]", u"a", kPlain, REE_OK, REE_MATCH},
        {"nul_range", u"[\\x0000-\\x0005]", u"\x0003", kPlain, REE_OK, REE_MATCH},
        {"nul_range_at_end", u"[\\x0000-", u"a", kPlain, REE_NOSETEND, REE_NOMATCH},
        {"nul_everywhere", u"(\\x0000|a)\\x0000*[\\x0000b]+\\x0000?", u"ab", kPlain, REE_OK, REE_MATCH},
        {"nul_ignore_case", u"[\\x0000]|\\x0000", u"a", RE_OPT_IGNORECASE, REE_OK, REE_NOMATCH},
        // Lone surrogates are characters like any other.
        {"surrogate_high_repeated", u"\xD800+\xDBFF", u"\xD800\xD800\xDBFF", kPlain, REE_OK, REE_MATCH},
        {"surrogate_low_in_set", u"[\\xDC00-\\xDCFF]+", u"\xDC80\xDCFF", kPlain, REE_OK, REE_MATCH},
        {"surrogate_range_crossing_page", u"[\\xD800-\\xDBFF]", u"a", kPlain, REE_BADRANGE, REE_NOMATCH},
        {"surrogate_pair_is_two_characters", u"^.$", u"\xD83D\xDE00", kPlain, REE_OK, REE_NOMATCH},
        // Texts of megabytes: one line, and many short lines.
        {"text_one_line_no_match", u"needle", megabytes, kPlain, REE_OK, REE_NOMATCH},
        {"text_one_line_match_at_end", u"needle", megabytes + u"needle", kPlain, REE_OK, REE_MATCH},
        {"text_one_line_greedy_group", u"(x.*)", megabytes, kPlain, REE_OK, REE_MATCH},
        {"text_one_line_anchored", u"^x*$", megabytes, kPlain, REE_OK, REE_MATCH},
        {"text_one_line_exact", u"(x|y)+", megabytes, RE_OPT_EXACTMATCH, REE_OK, REE_MATCH},
        {"text_one_line_ignore_case", u"X+Y", megabytes, RE_OPT_IGNORECASE, REE_OK, REE_NOMATCH},
        {"text_lines_search_stops", u"needle", Repeat(u"ab\n", 1000000) + u"needle", kPlain, REE_OK, REE_NOMATCH},
        {"text_lines_first_line", u"b\n", Repeat(u"ab\n", 1000000), kPlain, REE_OK, REE_MATCH},
        // Exponential for backtracking matchers.
        {"exp_alternatives_loop", u"(a|a)*b", as40, kPlain, REE_OK, REE_NOMATCH},
        {"exp_overlapping_loop", u"(a|aa)*c", as40, kPlain, REE_OK, REE_NOMATCH},
        {"exp_nested_plus", u"(a+)+b", as40, kPlain, REE_OK, REE_NOMATCH},
        {"exp_nested_plus_three", u"((a+)+)+b", as40, kPlain, REE_OK, REE_NOMATCH},
        {"exp_optional_prefix", Repeat(u"a?", 30) + Repeat(u"a", 30), Repeat(u"a", 30), kPlain, REE_OK, REE_MATCH},
        {"exp_bounded_alternatives", u"(a|aa){0,30}b", as40, kPlain, REE_OK, REE_NOMATCH},
        {"exp_empty_branches", Repeat(u"(|)", 30) + u"b", Repeat(u"a", 30), kPlain, REE_OK, REE_NOMATCH},
        {"exp_two_loops", u"(x+x+)+y", Repeat(u"x", 40), kPlain, REE_OK, REE_NOMATCH},
        {"exp_words", u"^(\\w+\\s?)+$", Repeat(u"word ", 8) + u"!", kPlain, REE_OK, REE_NOMATCH},
        {"exp_any_repeated", u"(.*a){12}", as40, kPlain, REE_OK, REE_MATCH},
        {"exp_lazy_loops", u"(a+?a*?)+?b", as40, kPlain, REE_OK, REE_NOMATCH},
    };
    // Elements of an initializer list are const, so the vector above was filled by copying: the
    // long strings existed twice until that statement ended. Callers own the result and should
    // keep it rather than call again.
    return cases;
}

}  // namespace hostile
