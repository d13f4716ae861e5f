// Every example table of the documentation, run against the library, so that
// the pages cannot drift from it: the match, span, error and replacement
// tables of docs/syntax.md and docs/matching.md, the result codes, limits and
// dumps of docs/api.md. The pages' programs are doc_programs_test.cpp's.
// A table is recognised by its header; a table with a Pattern column that no
// check knows fails, as does any cell outside the notation of doc_pages.h.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "handle_internals.h"
#include "doc_pages.h"
#include "host.h"

namespace {

using docs::Block;
using docs::CellString;
using docs::Describe;
using docs::Place;
using docs::Table;
using host::RString;
using host::W;

// The map is built on the first call and shared afterwards. CodeCell accepts only the names in it,
// and CheckCodes demands each of them from the documentation, so a new result code has to be
// entered here as well.
const std::map<std::string, REE_RETCODE> &CodesByName() {
// '#name' gives the spelling of the identifier as the key, and the plain 'name' its value, so the
// two cannot disagree.
#define RE_CODE(name) {#name, name}
    static const std::map<std::string, REE_RETCODE> codes = {
        RE_CODE(REE_OK),           RE_CODE(REE_MATCH),          RE_CODE(REE_NOMATCH),
        RE_CODE(REE_NOMEMORY),     RE_CODE(REE_NULLARG),        RE_CODE(REE_BADPARAM),
        RE_CODE(REE_INTERNAL),     RE_CODE(REE_EMPTYPATTERN),   RE_CODE(REE_NULLCALLBACK),
        RE_CODE(REE_SETEXCLUSIVE), RE_CODE(REE_BADRANGE),       RE_CODE(REE_RANGEWITHSET),
        RE_CODE(REE_PAREN),        RE_CODE(REE_NOSETEND),       RE_CODE(REE_NOBRACE),
        RE_CODE(REE_BADDIGIT),     RE_CODE(REE_BADLIMIT),       RE_CODE(REE_TRAILINGESCAPE),
        RE_CODE(REE_BADHEX),       RE_CODE(REE_EMPTYATOM),      RE_CODE(REE_UNEXPECTED),
        RE_CODE(REE_ILLEGAL),
    };
#undef RE_CODE
    return codes;
}

// "`REE_NAME`" -> the code.
bool CodeCell(const std::string &cell, REE_RETCODE &code) {
    // A cell outside the notation and a name missing from the map both give false, and code is
    // then left as it was. Callers assert the result before they read it.
    auto name = CellString(cell);
    if (!name)
        return false;
    auto found = CodesByName().find(host::Utf8(W(*name)));
    if (found == CodesByName().end())
        return false;
    code = found->second;
    return true;
}

std::string Utf8(const std::u16string &s) {
    return host::Utf8(W(s));
}

// What a Result cell says: no match, or a match with the texts of all groups
// in order, nullopt for "(not set)".
struct Expected {
    bool match = false;
    // Element i stands for group i + 1. nullopt and an empty string differ: the first is a group
    // that is not set, the second one that matched no characters.
    std::vector<std::optional<std::u16string>> groups;
};

// "no match" | "match" | "match, \1 = V, \2 = V ..." with V a code span,
// (empty) or (not set).
bool ReadResult(std::string_view cell, Expected &expected) {
    // The cell is consumed from the front, one group per pass, and anything left that does not fit
    // makes the whole cell invalid. "no match" leaves expected at its defaults.
    if (cell == "no match")
        return true;
    if (cell.substr(0, 5) != "match")
        return false;
    expected.match = true;
    cell.remove_prefix(5);
    while (!cell.empty()) {
        // The label is built from the number of groups read so far, so groups must be listed from
        // \1 upwards without gaps: after two groups only ", \3 = " is accepted.
        std::string label = ", \\" + std::to_string(expected.groups.size() + 1) + " = ";
        if (cell.substr(0, label.size()) != label)
            return false;
        cell.remove_prefix(label.size());
        if (cell.substr(0, 9) == "(not set)") {
            expected.groups.emplace_back();
            cell.remove_prefix(9);
            continue;
        }
        // The search starts at 1 to pass over the opening backquote, and end is one past the
        // closing one: for "`ab`, \2 = ..." the closing quote is at 3 and end is 4. Without a
        // closing quote find gives npos, and adding 1 wraps to 0, which the next test catches.
        size_t end = cell.substr(0, 7) == "(empty)" ? 7 : cell.find('`', 1) + 1;
        if (end == 0)
            return false;
        auto text = CellString(cell.substr(0, end));
        if (!text)
            return false;
        expected.groups.push_back(*text);
        cell.remove_prefix(end);
    }
    return true;
}

// CheckPage hands each table to CheckTable, which picks a check by the header and runs it row by
// row, and each dump block to CheckDump. Setup notes change settings through calls that take no
// pattern handle, so they hold for whatever is compiled next until RestoreDefaults.
class DocExamples : public host::HostTest {
protected:
    // Applies the setup notes of a table or block; false for an unknown one.
    bool ApplySetups(const std::vector<std::string> &setups) {
        for (const std::string &setup : setups) {
            // A note is a keyword, one space and a value, split at the first space so that the
            // value may hold further spaces. "digits 01" gives "digits" and "01"; a note without a
            // space has an empty value.
            size_t space = setup.find(' ');
            std::string what = setup.substr(0, space);
            std::string value = space == std::string::npos ? "" : setup.substr(space + 1);
            RString chars = W(docs::FromPage(value));
            if (what == "options" && value == "RE_OPT_EXACTMATCH")
                RE_SetOptions(RE_OPT_EXACTMATCH);
            else if (what == "options" && value == "RE_OPT_IGNORECASE")
                RE_SetOptions(RE_OPT_IGNORECASE);
            else if (what == "special")
                EXPECT_EQ(RE_SetSpecialChars(chars.c_str()), REE_OK) << setup;
            else if (what == "digits")
                EXPECT_EQ(RE_SetDigitChars(chars.c_str()), REE_OK) << setup;
            else if (what == "word")
                EXPECT_EQ(RE_SetWordChars(chars.c_str()), REE_OK) << setup;
            else
                return false;
        }
        return true;
    }

    // Must undo everything that ApplySetups can change, or the settings of one table would reach
    // the next. A new kind of setup needs its counterpart here.
    void RestoreDefaults() {
        RE_SetOptions(0);
        EXPECT_EQ(RE_SetSpecialChars(RE_TEXT("^$\\.[-]*+?(){}|")), REE_OK);
        EXPECT_EQ(RE_SetDigitChars(RE_DEFAULT_DIGITCHARS), REE_OK);
        EXPECT_EQ(RE_SetWordChars(RE_DEFAULT_WORDCHARS), REE_OK);
    }

    // The handle is null when the library refuses the pattern; the callers then take the reason
    // from RE_GetLastError.
    host::PatternPtr Compile(const std::u16string &pattern) {
        return host::PatternPtr(RE_NewPattern(W(pattern).c_str()));
    }

    // Pattern | Text | Result
    void CheckMatch(const Table::Row &row) {
        // The ASSERT macros return from this function only, so a bad row ends here and CheckTable
        // goes on with the next. This holds for the other row checks too.
        auto pattern = CellString(row.cells[0]);
        auto text = CellString(row.cells[1]);
        Expected expected;
        // ReadResult fills expected inside this assertion, so nothing may read expected before it.
        ASSERT_TRUE(pattern && text && ReadResult(row.cells[2], expected)) << "cells outside the notation";
        host::PatternPtr handle = Compile(*pattern);
        ASSERT_TRUE(handle) << "refused with code " << RE_GetLastError();
        ASSERT_EQ(RE_Match(handle.get(), W(*text).c_str()), expected.match ? REE_MATCH : REE_NOMATCH);
        if (!expected.match)
            return;
        const CAutomaton *automaton = &host::AutomatonOf(handle.get());
        // Together these two assertions demand all groups or, for a pattern without any, none: a
        // bare "match" is refused for '(a)', and so is a list of one group for '(a)(b)'.
        ASSERT_TRUE(expected.groups.empty() || expected.groups.size() == size_t(automaton->m_ct_parens))
            << "the result lists " << expected.groups.size() << " of " << automaton->m_ct_parens << " groups";
        ASSERT_TRUE(!expected.groups.empty() || automaton->m_ct_parens == 0)
            << "the result lists none of the " << automaton->m_ct_parens << " groups";
        for (size_t i = 0; i < expected.groups.size(); ++i) {
            const CMatchResult &result = host::ResultOf(handle.get());
            // Spans count groups from 1, while the list counts from 0.
            const REX_SPAN &span = result.Span(int32_t(i) + 1);
            SCOPED_TRACE("group " + std::to_string(i + 1));
            if (!expected.groups[i]) {
                EXPECT_EQ(span.begin, REX_UNSET) << "set, but documented as not set";
                continue;
            }
            // An unset span has no position in the text, so this has to stop the row before begin
            // is used to fetch characters.
            ASSERT_NE(span.begin, REX_UNSET) << "not set";
            // The end is exclusive, so the length is end - begin, and a group documented as
            // (empty) has both equal.
            EXPECT_EQ(Utf8(std::u16string(result.TextAt(span.begin), span.end - span.begin)),
                      Utf8(*expected.groups[i]));
            // The reference is a backslash and one digit, made by adding i to '1': i = 0 gives \1
            // and i = 8 gives \9. From i = 9 on the sum is no longer a digit, so later groups are
            // compared by span only.
            if (i < 9) {
                std::u16string reference = u"\\" + std::u16string(1, char16_t(u'1' + i));
                host::ReplacementPtr inserted(RE_Replace(handle.get(), W(reference).c_str()));
                ASSERT_TRUE(inserted);
                EXPECT_EQ(host::Utf8(inserted.get()), Utf8(*expected.groups[i])) << "as inserted by a template";
            }
        }
    }

    // Pattern | Text | Spans: REX_GetSpans after REX_Match over the whole
    // text, "[b,e)" for each span from the whole match's on, "unset" for a
    // group that took no part.
    void CheckSpans(const Table::Row &row) {
        auto pattern = CellString(row.cells[0]);
        auto text = CellString(row.cells[1]);
        ASSERT_TRUE(pattern && text) << "cells outside the notation";
        host::PatternPtr handle = Compile(*pattern);
        ASSERT_TRUE(handle) << "refused with code " << RE_GetLastError();
        // Kept in a variable because REX_Match takes a pointer and a length, which must come from
        // the same string.
        RString wide = W(*text);
        ASSERT_EQ(REX_Match(handle.get(), wide.data(), wide.size(), 0, 0), REE_MATCH);
        // One more than the groups, as the first span is the whole match.
        std::vector<REX_SPAN> spans(1 + REX_GroupCount(handle.get()));
        ASSERT_EQ(REX_GetSpans(handle.get(), spans.data(), static_cast<int>(spans.size())), REE_OK);
        // The row is rebuilt as text and compared with the whole cell, so spacing counts too. A
        // whole match of three characters whose first group is unset and whose second holds the
        // middle one must read "[0,3) unset [1,2)".
        std::string shown;
        for (const REX_SPAN &span : spans) {
            shown += shown.empty() ? "" : " ";
            shown += span.begin == REX_UNSET
                         ? "unset"
                         : "[" + std::to_string(span.begin) + "," + std::to_string(span.end) + ")";
        }
        EXPECT_EQ(shown, row.cells[2]);
    }

    // Pattern | Literals: the list of REX_GetRequiredLiterals, each literal a
    // code span, separated by ", ", or "none".
    void CheckLiterals(const Table::Row &row) {
        auto pattern = CellString(row.cells[0]);
        ASSERT_TRUE(pattern) << "cells outside the notation";
        host::PatternPtr handle = Compile(*pattern);
        ASSERT_TRUE(handle) << "refused with code " << RE_GetLastError();
        RE_WCHAR list[256];
        size_t needed = 0;
        ASSERT_EQ(REX_GetRequiredLiterals(handle.get(), 0, list, 256, &needed), REE_OK);
        // The list must fit the fixed buffer; a documented pattern with a longer one needs a
        // larger array.
        ASSERT_LE(needed, 256u);
        std::string shown;
        // Steps from literal to literal over the NUL that ends each, and stops at the empty one
        // that ends the list: "ab\0c\0\0" is shown as "`ab`, `c`". A list that begins with NUL
        // leaves shown empty, which the table writes as "none".
        for (const RE_WCHAR *at = list; *at; at += std::char_traits<RE_WCHAR>::length(at) + 1)
            shown += (shown.empty() ? "`" : ", `") + host::Utf8(at) + "`";
        EXPECT_EQ(shown.empty() ? "none" : shown, row.cells[1]);
    }

    // Pattern | Code | Message
    void CheckError(const Table::Row &row) {
        auto pattern = CellString(row.cells[0]);
        auto message = CellString(row.cells[2]);
        REE_RETCODE code;
        ASSERT_TRUE(pattern && message && CodeCell(row.cells[1], code)) << "cells outside the notation";
        // Drops earlier log lines, so that the single report expected below can only come from
        // this compilation.
        host.log.clear();
        host::PatternPtr handle = Compile(*pattern);
        ASSERT_FALSE(handle) << "compiled";
        EXPECT_EQ(RE_GetLastError(), code);
        std::vector<host::LogLine> reports = host.Reports();
        ASSERT_EQ(reports.size(), 1u);
        // REE_NOMEMORY is expected at the internal log level, and the other codes at the error
        // level.
        int level = code == REE_NOMEMORY ? RE_LOG_INTERNAL : RE_LOG_ERROR;
        EXPECT_EQ(reports[0], (host::LogLine{level, code, Utf8(*message)}));
    }

    // Pattern | Text | Template | Result
    void CheckReplacement(const Table::Row &row) {
        auto pattern = CellString(row.cells[0]);
        auto text = CellString(row.cells[1]);
        auto templ = CellString(row.cells[2]);
        auto result = CellString(row.cells[3]);
        ASSERT_TRUE(pattern && text && templ && result) << "cells outside the notation";
        host::PatternPtr handle = Compile(*pattern);
        ASSERT_TRUE(handle) << "refused with code " << RE_GetLastError();
        // RE_Replace receives no text, only the handle and the template, so the match has to
        // succeed first.
        ASSERT_EQ(RE_Match(handle.get(), W(*text).c_str()), REE_MATCH);
        host::ReplacementPtr replaced(RE_Replace(handle.get(), W(*templ).c_str()));
        ASSERT_TRUE(replaced);
        EXPECT_EQ(host::Utf8(replaced.get()), Utf8(*result));
    }

    // Value | Code | Meaning, as `REX_ErrorMessage` gives it | ...: the values
    // are those of the header, every code once, and each meaning is the text
    // of REX_ErrorMessage.
    void CheckCodes(const Table &table) {
        // A copy of all known codes, from which each documented row strikes its own. What remains
        // after the loop is reported as missing.
        std::map<std::string, REE_RETCODE> missing = CodesByName();
        ASSERT_TRUE(table.header.size() > 2 && table.header[2].find("`REX_ErrorMessage`") != std::string::npos)
            << "no column of REX_ErrorMessage's texts";
        for (const Table::Row &row : table.rows) {
            SCOPED_TRACE(Describe(row.place));
            REE_RETCODE code;
            ASSERT_TRUE(CodeCell(row.cells[1], code)) << "not a result code: " << row.cells[1];
            EXPECT_EQ(row.cells[0], std::to_string(code));
            EXPECT_EQ(row.cells[2], REX_ErrorMessage(code));
            // Strips the backquotes to get the key: "`REE_OK`" has 8 characters, and the 6 from
            // index 1 are the name. CodeCell has already accepted the cell.
            missing.erase(row.cells[1].substr(1, row.cells[1].size() - 2));
        }
        for (const auto &[name, code] : missing)
            ADD_FAILURE() << Describe(table.place) << ": " << name << " is missing";
    }

    // Compiles a generated pattern and returns its failure code, REE_OK when
    // it compiled.
    REE_RETCODE CompileCode(const std::u16string &pattern) {
        // The last error is read only when no handle came back, so an earlier failure is not
        // mistaken for this one.
        host::PatternPtr handle = Compile(pattern);
        return handle ? REE_OK : RE_GetLastError();
    }

    // Limit | Value | Beyond it: each limit is reached, then passed by one.
    void CheckLimits(const Table &table) {
        for (const Table::Row &row : table.rows) {
            SCOPED_TRACE(Describe(row.place));
            const std::string &limit = row.cells[0];
            // std::stol stops at the first character that is not a digit, so the page must write
            // the number without separators: "65 535" would be read as 65. A cell that does not
            // begin with a number throws.
            long value = std::stol(row.cells[1]);
            if (limit == "nesting depth of groups") {
                // A depth of 2 gives "((a))".
                auto nested = [](long depth) {
                    return std::u16string(depth, u'(') + u"a" + std::u16string(depth, u')');
                };
                EXPECT_EQ(CompileCode(nested(value)), REE_OK);
                EXPECT_EQ(CompileCode(nested(value + 1)), REE_NOMEMORY);
            } else if (limit == "nodes in one automaton") {
                // '^' and bounds of 'a' that add up to n - 1: n nodes, no search prefix.
                auto nodes = [](long count) {
                    std::u16string pattern = u"^";
                    // One quantifier is given at most 65535, so larger counts are split. For count
                    // = 100000, 99999 nodes remain after '^', written as a{65535}a{34464}.
                    for (long left = count - 1; left > 0; left -= 65535)
                        pattern += u"a{" + FromNumber(left < 65535 ? left : 65535) + u"}";
                    return pattern;
                };
                EXPECT_EQ(CompileCode(nodes(value)), REE_OK);
                EXPECT_EQ(CompileCode(nodes(value + 1)), REE_NOMEMORY);
            } else if (limit == "characters in the strings of one automaton") {
                // Copies of a set of 256 members, then sets of one member up to the count.
                auto units = [](long count) {
                    // Each copy of the set accounts for 256 characters and each '[a]' for one. A
                    // count of 1000 gives 3 copies, which make 768, and 232 single sets, so
                    // passing the limit by one adds exactly one character.
                    std::u16string pattern = u"^[\\x0100-\\x01FF]{" + FromNumber(count / 256) + u"}";
                    for (long i = 0; i < count % 256; ++i)
                        pattern += u"[a]";
                    return pattern;
                };
                EXPECT_EQ(CompileCode(units(value)), REE_OK);
                EXPECT_EQ(CompileCode(units(value + 1)), REE_NOMEMORY);
            } else if (limit == "bounds of a quantifier") {
                EXPECT_EQ(CompileCode(u"(a){0," + FromNumber(value) + u"}"), REE_OK)
                    << "a single character, in a group, takes every bound";
                // A bound that is too large is an error in the pattern and has its own code,
                // unlike the limits above, which end in REE_NOMEMORY.
                EXPECT_EQ(CompileCode(u"(a){0," + FromNumber(value + 1) + u"}"), REE_BADLIMIT);
            } else {
                // A limit added to the page fails here until it gets a branch of its own; its name
                // must equal the cell exactly.
                ADD_FAILURE() << "no check for the limit '" << limit << "'";
            }
        }
    }

    static std::u16string FromNumber(long n) {
        return docs::FromPage(std::to_string(n));
    }

    void CheckTable(const Table &table) {
        SCOPED_TRACE(Describe(table.place));
        std::vector<std::string> h = table.header;
        using Check = void (DocExamples::*)(const Table::Row &);
        Check check = nullptr;
        // Headers are compared whole, column names and order included. The test for any "Pattern"
        // column must stay behind the known headers, since it would also catch those. Tables of
        // codes and of limits are checked as a whole and return before any setup is applied.
        if (h == std::vector<std::string>{"Pattern", "Text", "Result"})
            check = &DocExamples::CheckMatch;
        else if (h == std::vector<std::string>{"Pattern", "Text", "Spans"})
            check = &DocExamples::CheckSpans;
        else if (h == std::vector<std::string>{"Pattern", "Code", "Message"})
            check = &DocExamples::CheckError;
        else if (h == std::vector<std::string>{"Pattern", "Text", "Template", "Result"})
            check = &DocExamples::CheckReplacement;
        else if (h == std::vector<std::string>{"Pattern", "Literals"})
            check = &DocExamples::CheckLiterals;
        else if (h.size() >= 2 && h[0] == "Value" && h[1] == "Code")
            return CheckCodes(table);
        else if (h == std::vector<std::string>{"Limit", "Value", "Beyond it"})
            return CheckLimits(table);
        else if (std::find(h.begin(), h.end(), "Pattern") != h.end())
            return ADD_FAILURE() << "a table of patterns that no check knows";
        else
            return;  // a table of reference, not of examples
        ASSERT_TRUE(ApplySetups(table.setups)) << "unknown setup note";
        for (const Table::Row &row : table.rows) {
            // Names the row in every failure reported below, as the checks themselves do not know
            // their place on the page.
            SCOPED_TRACE(Describe(row.place) + ": " + row.cells[0]);
            (this->*check)(row);
        }
        RestoreDefaults();
    }

    // <!-- dump: pattern --> and the block after it: the exact dump text.
    void CheckDump(const Block &block) {
        SCOPED_TRACE(Describe(block.place) + ": dump of " + block.argument);
        ASSERT_TRUE(ApplySetups(block.setups)) << "unknown setup note";
        // Clears what earlier compilations dumped, so that host.dump holds this pattern's dump
        // alone when it is compared.
        host.dump.clear();
        host::PatternPtr handle = Compile(docs::FromPage(block.argument));
        ASSERT_TRUE(handle);
        EXPECT_EQ(host.dump, block.text);
        RestoreDefaults();
    }

    // Runs every example of a page; examples counts what was checked.
    void CheckPage(const std::string &name, int &examples) {
        docs::Page page = docs::ReadPageOrFail(name);
        for (const Table &table : page.tables) {
            CheckTable(table);
            examples += static_cast<int>(table.rows.size());
        }
        for (const Block &block : page.blocks) {
            // Blocks with other notes are passed over and not counted.
            if (block.note == "dump") {
                CheckDump(block);
                ++examples;
            }
        }
    }
};

TEST_F(DocExamples, SyntaxPage) {
    int examples = 0;
    CheckPage("docs/syntax.md", examples);
    // Without this a page on which no table or dump was recognised would pass with nothing
    // checked.
    EXPECT_GT(examples, 0) << "no examples found";
}

TEST_F(DocExamples, MatchingPage) {
    int examples = 0;
    CheckPage("docs/matching.md", examples);
    EXPECT_GT(examples, 0) << "no examples found";
}

TEST_F(DocExamples, ApiPage) {
    int examples = 0;
    CheckPage("docs/api.md", examples);
    EXPECT_GT(examples, 0) << "no examples found";
}

}  // namespace
