// Writes the seed corpora of the fuzz targets (the layout of fuzz_input.h):
// every case of the end-to-end match table and of the pattern-error table,
// and the settings the tables do not reach: reassigned special characters
// and classes, odd foldcase mappings and planned faults. Run it as
// `fuzz_seed_writer tests/fuzz/corpus` after changing a table; files of other
// names (crash inputs kept as regressions) are left alone.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compile/pattern_error_cases.h"
#include "match/match_cases.h"

namespace {

// fuzz_api control byte 0, byte 2 (see fuzz_api.cpp).
enum ApiFlags : uint8_t {
    // Each option or fault has its own bit, so seeds combine them with '|'. In kSettings,
    // kSpecials goes with one leading field that lists the special characters and kClasses with
    // four class strings, so a bit and its leading fields must change together.
    kSpecials = 0x01, kClasses = 0x02, kIgnoreCase = 0x04, kExact = 0x08,
    kNoDump = 0x10, kNoLog = 0x20, kMallocFails = 0x40, kThrows = 0x80
};
// The thrower sits in bits 2 and 3 because the low two bits of the same byte hold the foldcase
// choice, as the 2 of fold_high_bits does. kByMalloc is 0, so the byte alone cannot announce a
// throw; kThrows does.
enum Thrower : uint8_t { kByMalloc = 0 << 2, kByFoldcase = 1 << 2, kByDump = 2 << 2, kByLog = 3 << 2 };

struct ApiSeed {
    const char *name;
    // main writes these as the three control bytes, in this order. log_throws plans a fault with
    // faultAt 0, so 0 does not by itself mean that none is planned.
    uint8_t flags, faultAt, byte2;
    // Pattern, text and replacement template come last, after whatever fields the flags call for.
    // None may hold a zero unit, which would split it in two.
    std::vector<std::u16string> fields;
};

// What the tables do not express.
const ApiSeed kSettings[] = {
    {"special_chars", kSpecials, 0, 0, {u"#%\\.[-]*+?(){}|", u"#(a.)%", u"ab", u"\\1"}},
    {"special_chars_letters", kSpecials, 0, 0, {u"abcdefghijklmno", u"akdn", u"x", u"\\1"}},
    {"special_chars_controls", kSpecials, 0, 0,
     {u"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", u"\x0B" u"a\x09\x0C" u"b", u"ab", u"\\1"}},
    {"special_chars_surrogates", kSpecials, 0, 0,
     {u"\xD800\xD801\xD802\xD803\xD804\xD805\xD806\xD807\xD808\xD809\xD80A\xDC00\xDC01\xDFFF\xDBFF", u"\xD80A" u"a\xD808\xDC00",
      u"aa", u"\\1"}},
    {"special_chars_wrong_size", kSpecials, 0, 0, {u"^$\\.", u"a", u"a", u""}},
    {"class_strings", kClasses, 0, 0, {u"xyz", u"01", u"", u"XYZ", u"\\w+\\d\\u\\l*", u"xy01X", u"\\1"}},
    {"fold_high_bits", kIgnoreCase, 0, 2, {u"[^x]Y", u"XY", u"\\1"}},
    {"fold_pages_onto_nul", kIgnoreCase, 0, 3, {u"[\\x0100b]\u0101", u"\u0200\u0301", u"\\1"}},
    {"surrogates", 0, 0, 0, {u"\xD800+[\xDC00-\xDCFF]", u"\xD800\xD800\xDC80", u"\\1"}},
    {"empty_branches", 0, 0, 0, {u"(|)(|)(|)(|)(|)(|)a", u"aaaa", u"\\6"}},
    {"nested_loops", 0, 0, 0, {u"((a|a)+)+b", u"aaaaaaaaaaaaaaaaaaaa", u"\\1"}},
    {"malloc_fails_compile", kMallocFails, 3, 0, {u"(a|b)*c[xyz]", u"ababc", u"\\1"}},
    {"malloc_fails_match", kMallocFails, 40, 0, {u"(a|b)*c", u"ababc", u"<\\1>"}},
    {"malloc_fails_classes", kMallocFails | kClasses, 1, 0, {u"ab", u"cd", u"", u"", u"\\w\\d", u"a1", u"\\1"}},
    {"malloc_throws", kThrows, 7, kByMalloc, {u"(a)(b)(c)", u"abc", u"\\3\\2\\1"}},
    {"foldcase_throws", kThrows | kIgnoreCase, 2, kByFoldcase, {u"[a-z]+B", u"xyzb", u"\\1"}},
    {"dump_throws", kThrows, 9, kByDump, {u"ab|c", u"c", u""}},
    {"log_throws", kThrows, 0, kByLog, {u"(a", u"a", u""}},
    {"no_log_no_dump", kNoLog | kNoDump | kMallocFails, 11, 0, {u"a(b)c", u"abc", u"\\1"}},
};

struct DifferentialSeed {
    const char *name;
    // The bits differ from ApiFlags: ignore-case is 0x01 here but 0x04 there. Bits 4 and 5 hold
    // the foldcase choice, so 0x01 | 2 << 4 is 0x21, ignore-case with mapping 2.
    uint8_t flags;  // see fuzz_differential.cpp
    std::vector<std::u16string> fields;
};

const DifferentialSeed kDifferentialSettings[] = {
    {"fold_none", 0x01 | 1 << 4, {u"(abc|B)+", u"ABCbB"}},
    {"fold_high_bits", 0x01 | 2 << 4, {u"(A|b)+C", u"aBac"}},
    {"fold_pages_onto_nul", 0x01 | 3 << 4, {u"[\\x0100b]\u0101+", u"\u0200\u0301\u0001"}},
    {"special_chars", 0x04, {u"#%\\.[-]*+?(){}|", u"#(a.)%", u"ab"}},
    {"class_strings", 0x09, {u"xyz", u"01", u"", u"XYZ", u"(\\w+)\\d\\u\\l*", u"xY01X"}},
};

// The separator goes between fields and not after the last, which FuzzInput closes at the end of
// the data. One control byte 0 with "a" and "b" gives 00, 61 00, 00 00, 62 00: seven bytes.
std::string Encode(const std::vector<uint8_t> &control, const std::vector<std::u16string> &fields) {
    std::string bytes(control.begin(), control.end());
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            bytes.append(2, '\0');
        for (char16_t c : fields[i]) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
    }
    return bytes;
}

// A file of the same name is replaced. Binary mode matters: text mode on Windows would put a byte
// before each 0x0A and shift every later code unit.
void Write(const std::filesystem::path &folder, const std::string &name, const std::string &bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Pads to three digits so that names sort by number: 7 gives "match_007", and 1000 simply grows
// wider.
std::string Numbered(const char *prefix, size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_%03zu", prefix, i);
    return name;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer CORPUS_FOLDER\n");
        return 2;
    }
    std::filesystem::path api = std::filesystem::path(argv[1]) / "fuzz_api";
    std::filesystem::path differential = std::filesystem::path(argv[1]) / "fuzz_differential";
    size_t i = 0;
    // The number is the case's position, so inserting a case renames the seeds after it, and a
    // table that shrinks leaves its highest-numbered files behind.
    for (const match_cases::MatchCase &c : match_cases::kCases) {
        // Options are translated bit by bit, as the table and the two targets each number them
        // their own way.
        uint8_t apiFlags = (c.options & match_cases::kExact ? kExact : 0) |
                           (c.options & match_cases::kIgnoreCase ? kIgnoreCase : 0);
        Write(api, Numbered("match", i), Encode({apiFlags, 0, 0}, {c.pattern, c.text, c.templ}));
        uint8_t differentialFlags = (c.options & match_cases::kIgnoreCase ? 0x1 : 0) |
                                    (c.options & match_cases::kExact ? 0x2 : 0);
        Write(differential, Numbered("match", i), Encode({differentialFlags}, {c.pattern, c.text}));
        ++i;
    }
    i = 0;
    for (const pattern_error_cases::BadPattern &bad : pattern_error_cases::PatternErrors()) {
        // A skipped pattern takes no number, so the error seeds stay consecutive.
        if (bad.pattern.size() > 256)
            continue;  // the limits, better left to the hostile tests
        Write(api, Numbered("error", i), Encode({0, 0, 0}, {bad.pattern, u"a", u""}));
        Write(differential, Numbered("error", i), Encode({0}, {bad.pattern, u"a"}));
        ++i;
    }
    for (const ApiSeed &seed : kSettings)
        Write(api, seed.name, Encode({seed.flags, seed.faultAt, seed.byte2}, seed.fields));
    for (const DifferentialSeed &seed : kDifferentialSettings)
        Write(differential, seed.name, Encode({seed.flags}, seed.fields));
    return 0;
}
