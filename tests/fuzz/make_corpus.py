#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/.

Each seed is a few control bytes and NUL-separated UTF-16LE fields, the
layout of fuzz_input.h. The cases are drawn from the test tables: the
typical request, captures, laziness, sets, bounds, escapes, options,
reassigned special characters and classes, pattern errors, and faults.
Run it again after changing the table; files of other names (crash inputs
kept as regressions) are left alone.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# fuzz_api: (name, control byte 0, fault call, byte 2, fields)
# byte 0: 0x01 specials, 0x02 classes, 0x04 Ignore Case, 0x08 Exact Match,
# 0x10 no dump, 0x20 no log, 0x40 malloc fails, 0x80 a callback throws.
# byte 2: foldcase mapping in bits 0-1, thrower in bits 2-3
# (0 malloc, 1 foldcase, 2 dump, 3 log).
API = [
    ("typical", 0x00, 0, 0, ["(a+)b", "xaaab", "<\\1>"]),
    ("alternatives", 0x00, 0, 0, ["(a|ab)(c|bcd)(d*)", "abcd", "\\1-\\2-\\3"]),
    ("lazy", 0x00, 0, 0, ["(a*?)(a*)", "aaa", "[\\1|\\2]"]),
    ("null_group", 0x00, 0, 0, ["(x)|(y)", "zy", "<\\1|\\2>"]),
    ("last_pass", 0x00, 0, 0, ["(a)*", "aaa", "\\1\\1"]),
    ("sets", 0x00, 0, 0, ["([^a-c\\d]+)[]x-]", "abc123xyz]", "\\1\\0\\\\"]),
    ("classes", 0x00, 0, 0, ["\\w+\\s\\W\\d\\D\\l\\L\\u\\U\\S", "ab_9 !1xaQb?", "\\9"]),
    ("bounds", 0x00, 0, 0, ["(a{2,4}?)(b{1,}|c{0,2})d{3}", "aaaabbddd", "\\2\\1"]),
    ("hex_and_controls", 0x00, 0, 0, ["\\x0041\\t\\n\\r\\f\\b\\a\\e\\x0000b", "A\t\n\r\f\b\x07\x1bb", ""]),
    ("literal_run_cut", 0x00, 0, 0, ["abcdefghijklmnopqrstuvwxyz0123456789*", "abcdefghijklmnopqrstuvwxyz012345678", "x"]),
    ("anchors", 0x00, 0, 0, ["^(a|b)$|a^b", "b", "\\1"]),
    ("search_stops_at_line_feed", 0x00, 0, 0, ["b", "a\nb", "\\1"]),
    ("ignore_case", 0x04, 0, 0, ["(hel+o)[A-Z]", "say HeLLoW", "\\1"]),
    ("ignore_case_odd_fold", 0x04, 0, 3, ["[\\x0100b]\u0101", "\u0200\u0301", "\\1"]),
    ("ignore_case_high_bits", 0x04, 0, 2, ["[^x]Y", "XY", "\\1"]),
    ("exact_match", 0x08, 0, 0, ["(a|ab)(c|bcd)?", "abcd", "\\1\\2"]),
    ("special_chars", 0x01, 0, 0, ["#%\\.[-]*+?(){}|", "#(a.)%", "ab", "\\1"]),
    ("special_chars_letters", 0x01, 0, 0, ["abcdefghijklmno", "akdn", "x", "\\1"]),
    ("special_chars_short", 0x01, 0, 0, ["^$\\.", "a", "a", ""]),
    ("class_strings", 0x02, 0, 0, ["xyz", "01", "", "XYZ", "\\w+\\d\\u\\l*", "xy01X", "\\1"]),
    ("surrogates", 0x00, 0, 0, ["\ud800+[\udc00-\udcff]", "\ud800\ud800\udc80", "\\1"]),
    ("empty_branches", 0x00, 0, 0, ["(|)(|)(|)(|)(|)(|)a", "aaaa", "\\6"]),
    ("nested_loops", 0x00, 0, 0, ["((a|a)*)*b", "aaaaaaaaaaaaaaaaaaaa", "\\1"]),
    ("error_paren", 0x00, 0, 0, ["(a", "a", ""]),
    ("error_superfluous", 0x00, 0, 0, ["a)", "a", ""]),
    ("error_illegal", 0x00, 0, 0, [")a", "a", ""]),
    ("error_limit", 0x00, 0, 0, ["a{3,2}", "a", ""]),
    ("error_big_bound", 0x00, 0, 0, ["a{70000}", "a", ""]),
    ("error_range", 0x00, 0, 0, ["[a-\\x0100]", "a", ""]),
    ("error_set_end", 0x00, 0, 0, ["[a-", "a", ""]),
    ("error_exclusive", 0x00, 0, 0, ["[\\W]", "a", ""]),
    ("error_unexpected", 0x00, 0, 0, ["a**", "a", ""]),
    ("error_empty_atom", 0x00, 0, 0, ["(a|)*", "a", ""]),
    ("error_trailing_escape", 0x00, 0, 0, ["ab\\", "a", ""]),
    ("error_hex", 0x00, 0, 0, ["\\x4G00", "a", ""]),
    ("error_digit", 0x00, 0, 0, ["a{,3}", "a", ""]),
    ("error_brace", 0x00, 0, 0, ["a{3x}", "a", ""]),
    ("error_empty", 0x00, 0, 0, ["", "a", ""]),
    ("malloc_fails_compile", 0x40, 3, 0, ["(a|b)*c[xyz]", "ababc", "\\1"]),
    ("malloc_fails_match", 0x40, 40, 0, ["(a|b)*c", "ababc", "<\\1>"]),
    ("malloc_fails_classes", 0x42, 1, 0, ["ab", "cd", "", "", "\\w\\d", "a1", "\\1"]),
    ("malloc_throws", 0x80, 7, 0, ["(a)(b)(c)", "abc", "\\3\\2\\1"]),
    ("foldcase_throws", 0x84, 2, 1 << 2, ["[a-z]+B", "xyzb", "\\1"]),
    ("dump_throws", 0x80, 9, 2 << 2, ["ab|c", "c", ""]),
    ("log_throws", 0x80, 0, 3 << 2, ["(a", "a", ""]),
    ("no_log_no_dump", 0x30 | 0x40, 11, 0, ["a(b)c", "abc", "\\1"]),
]

# fuzz_differential: (name, control byte 0, fields); byte 0: 0x01 Ignore
# Case, 0x02 Exact Match.
DIFFERENTIAL = [
    ("typical", 0x00, ["(a+)b", "xaaab"]),
    ("alternatives", 0x00, ["(a|ab)(c|bcd)(d*)", "abcd"]),
    ("lazy", 0x00, ["(a*?)(a*)", "aaa"]),
    ("optional_trap", 0x00, ["(a?)(a??)(a?)", "aa"]),
    ("null_group", 0x00, ["(x)|(y)", "zy"]),
    ("last_pass", 0x00, ["(a)*", "aaa"]),
    ("bounded_groups", 0x00, ["((a)|b){2,3}?(b*)", "abbb"]),
    ("sets", 0x00, ["[^ab]+([a-c]|\\d)", "xyzc"]),
    ("anchors", 0x00, ["(^a|b)($|c)", "abc"]),
    ("line_feed", 0x00, ["b", "a\nb"]),
    ("ignore_case", 0x01, ["(A|b)+C", "aBac"]),
    ("exact", 0x02, ["(a|ab)(b*)", "abb"]),
    ("empty_branches", 0x00, ["(|a)(a|)(|)b", "aab"]),
]


def encode(control, fields):
    data = bytes(control)
    return data + b"\x00\x00".join(f.encode("utf-16-le", "surrogatepass") for f in fields)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


for name, flags, fault_at, byte2, fields in API:
    write("fuzz_api", name, encode([flags, fault_at, byte2], fields))
for name, flags, fields in DIFFERENTIAL:
    write("fuzz_differential", name, encode([flags], fields))
