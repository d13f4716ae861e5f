// Golden dumps: what the compiler builds for each construct of the pattern
// syntax, as the exact dump text (nodes in table order, successors after the
// join bypass, minimum target lengths). The expected texts are worked out by
// hand from the construction rules; they double as documentation of the
// automaton shapes.
#include <string>
#include <vector>

#include "dump_text.h"
#include "host.h"

namespace {

using namespace dumptext;
using host::HostTest;
using host::RString;
using host::W;

// Checks the compiler by its printed automaton: a pattern is compiled under given options, and the
// whole dump must equal text assembled from the pieces in dump_text.h. The main test walks a table
// of such rows, and a second one compiles pairs of patterns and compares their dumps with each
// other. The remaining tests check when a dump is written at all and how node counts grow with
// large bounds. The path is always pattern, RE_NewPattern, dump callback, recorded text. Options
// are set apart from the pattern, so they have to be in place before the compile starts.
struct Golden {
    // Shown by SCOPED_TRACE when a row fails. It states the rule the row demonstrates, so a
    // changed row needs a name that still fits.
    const char *name;
    // Held as UTF-16 and converted by W() at the call. Backslashes are doubled for C++, so the row
    // written a\\db compiles the four characters a, backslash, d, b.
    std::u16string pattern;
    // Handed to RE_SetOptions unchanged. 0 gives the flag text "Default". The row with both
    // options also sets the bit 0x100, and its expected flag text names just the two options, so
    // that extra bit must leave no trace in the dump.
    uint32_t options;
    // The complete text, compared as one string, so a single shifted node number fails the row.
    // Nodes are numbered from 1, and a successor or alternate of 0 means that no node follows on
    // that path. For "a" the node is Node(1, 0, 1, ...): number 1, nothing behind it, at least one
    // character still needed.
    std::string dump;
};

// A fork that no path returns to: alternatives, question marks and the optional copies of bounds.
// In "a?" the fork is node 3 with next 1 and alternate 0, and node 1 goes on to 0, not back to 3.
const char *kNone = "LOOP_NONE";
// The greedy loop: the body hangs on the next branch and the way out on the alternate one. In "a*"
// node 3 has next 1, the character, and alternate 0, while node 1 leads back to 3.
const char *kNext = "LOOP_NEXT";
// The lazy loop, with the branches of the greedy one exchanged: in "a*?" node 3 has next 0 and
// alternate 1, so leaving is offered before another round. The search prefix has this type too,
// since it offers the pattern's entry before skipping a character.
const char *kAlt = "LOOP_ALT";

// Rows are independent of one another, so their order matters only to the reader. To work out a
// new one, number the nodes in the order in which the construct creates them: an atom comes before
// the join and the fork that wrap it, and the search prefix comes last. Then fill in successors,
// and finally minimum lengths from the end backwards.
const std::vector<Golden> &GoldenDumps() {
    // Worked row, "ab|c": node 1 is the run "ab", 2 the join, 3 the "c", and 4 the fork with next
    // 1 and alternate 3. Its minimum is the smaller of 2 and 1, thus 1. SearchPrefix(4, 4, 1) adds
    // an any node 5 with minimum 2 and a fork 6 leading to 4, so the start node is 6, two more
    // than the pattern's own four nodes. Without a prefix the start node is the entry itself.
    // Joins keep their number in the table although no successor points to them.
    static const std::vector<Golden> table = {
        // Literal runs, single characters and their cuts.
        {"one character", u"a", 0, Flags("Default", 3) + Node(1, 0, 1, Char("a")) + SearchPrefix(1, 1, 1)},
        {"a run is one node", u"abc", 0,
         Flags("Default", 3) + Node(1, 0, 3, Lits("abc")) + SearchPrefix(1, 1, 3)},
        {"a quantifier takes the last character of a run", u"abc*", 0,
         Flags("Default", 6) + Node(1, 4, 2, Lits("ab")) + Node(2, 4, 1, Char("c")) + Node(3, 0, 0, kJoin) +
             Node(4, 2, 0, Fork(0, kNext)) + SearchPrefix(4, 1, 2)},
        {"escaped specials join the run", u"a\\.b\\\\\\|", 0,
         Flags("Default", 3) + Node(1, 0, 5, Lits("a.b\\|")) + SearchPrefix(1, 1, 5)},
        {"a class escape cuts the run", u"a\\db", 0,
         Flags("Default", 5) + Node(1, 2, 3, Char("a")) + Node(2, 3, 2, Incl("0123456789")) +
             Node(3, 0, 1, Char("b")) + SearchPrefix(3, 1, 3)},
        {"range, set-closing and bounds-closing characters are ordinary", u"a-b]c}", 0,
         Flags("Default", 3) + Node(1, 0, 6, Lits("a-b]c}")) + SearchPrefix(1, 1, 6)},
        {"40 characters make runs of 32 and 8", u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", 0,
         Flags("Default", 4) + Node(1, 2, 40, Lits("abcdefghijklmnopqrstuvwxyzABCDEF")) +
             Node(2, 0, 8, Lits("GHIJKLMN")) + SearchPrefix(2, 1, 40)},
        {"33 characters and a star: 32, then the starred 33rd", u"abcdefghijklmnopqrstuvwxyzABCDEFG*", 0,
         Flags("Default", 6) + Node(1, 4, 32, Lits("abcdefghijklmnopqrstuvwxyzABCDEF")) +
             Node(2, 4, 1, Char("G")) + Node(3, 0, 0, kJoin) + Node(4, 2, 0, Fork(0, kNext)) +
             SearchPrefix(4, 1, 32)},
        {"32 characters and a star: 31, then the starred 32nd", u"abcdefghijklmnopqrstuvwxyzABCDEF*", 0,
         Flags("Default", 6) + Node(1, 4, 31, Lits("abcdefghijklmnopqrstuvwxyzABCDE")) +
             Node(2, 4, 1, Char("F")) + Node(3, 0, 0, kJoin) + Node(4, 2, 0, Fork(0, kNext)) +
             SearchPrefix(4, 1, 31)},

        {"a quantifier takes an escaped last character back", u"ab\\*+", 0,
         Flags("Default", 6) + Node(1, 2, 3, Lits("ab")) + Node(2, 4, 1, Char("*")) + Node(3, 0, 0, kJoin) +
             Node(4, 2, 0, Fork(0, kNext)) + SearchPrefix(4, 1, 3)},
        {"a run of two cut by a quantifier leaves a single character", u"a\\x0041+", 0,
         Flags("Default", 6) + Node(1, 2, 2, Char("a")) + Node(2, 4, 1, Char("A")) + Node(3, 0, 0, kJoin) +
             Node(4, 2, 0, Fork(0, kNext)) + SearchPrefix(4, 1, 2)},
        {"bounds cut a run too", u"ab{2}", 0,
         Flags("Default", 5) + Node(1, 2, 3, Char("a")) + Node(2, 3, 2, Char("b")) + Node(3, 0, 1, Char("b")) +
             SearchPrefix(3, 1, 3)},
        // Escapes: control letters, hexadecimal characters, letters for themselves.
        {"control letters", u"\\t\\n\\r\\f\\b\\a\\e", 0,
         Flags("Default", 3) + Node(1, 0, 7, Lits("\\t\\n\\r\\x000C\\x0008\\a\\e")) + SearchPrefix(1, 1, 7)},
        {"other escaped letters stand for themselves", u"\\v\\T\\q\\N", 0,
         Flags("Default", 3) + Node(1, 0, 4, Lits("vTqN")) + SearchPrefix(1, 1, 4)},
        {"hexadecimal escapes take exactly four digits", u"\\x0041\\X00e91", 0,
         Flags("Default", 3) + Node(1, 0, 3, Lits("A\xC3\xA9" "1")) + SearchPrefix(1, 1, 3)},
        {"characters below 0x20 without a name", u"\\x0001\\x001F\\x007F", 0,
         Flags("Default", 3) + Node(1, 0, 3, Lits("\\x0001\\x001F\x7F")) + SearchPrefix(1, 1, 3)},

        // Any character, anchors and the search prefix.
        {"any character", u".", 0, Flags("Default", 3) + Node(1, 0, 1, kAny) + SearchPrefix(1, 1, 1)},
        {"a start anchor first: no search prefix", u"^ab", 0,
         Flags("Default", 1) + Node(1, 2, 2, kBol) + Node(2, 0, 2, Lits("ab"))},
        {"a start anchor alone", u"^", 0, Flags("Default", 1) + Node(1, 0, 0, kBol)},
        {"a start anchor inside a group gets the prefix", u"(^ab)", 0,
         Flags("Default", 6) + Node(1, 2, 2, Open(0)) + Node(2, 3, 2, kBol) + Node(3, 4, 2, Lits("ab")) +
             Node(4, 0, 0, Close(0)) + SearchPrefix(4, 1, 2)},
        {"a start anchor in the first alternative only gets the prefix", u"^a|b", 0,
         Flags("Default", 7) + Node(1, 2, 1, kBol) + Node(2, 0, 1, Char("a")) + Node(3, 0, 0, kJoin) +
             Node(4, 0, 1, Char("b")) + Node(5, 1, 1, Fork(4, kNone)) + SearchPrefix(5, 5, 1)},
        {"anchors are atoms anywhere", u"a^b$", 0,
         Flags("Default", 6) + Node(1, 2, 2, Char("a")) + Node(2, 3, 1, kBol) + Node(3, 4, 1, Char("b")) +
             Node(4, 0, 0, kEol) + SearchPrefix(4, 1, 2)},
        {"Exact Match ends in an end anchor, without a prefix", u"ab", RE_OPT_EXACTMATCH,
         Flags("Exact Match", 1) + Node(1, 2, 2, Lits("ab")) + Node(2, 0, 0, kEol)},
        {"Exact Match behind alternatives: the join leads to the anchor", u"a|b", RE_OPT_EXACTMATCH,
         Flags("Exact Match", 4) + Node(1, 5, 1, Char("a")) + Node(2, 5, 0, kJoin) + Node(3, 5, 1, Char("b")) +
             Node(4, 1, 1, Fork(3, kNone)) + Node(5, 0, 0, kEol)},
        {"Exact Match behind a star: the loop's way out is the anchor", u"a*", RE_OPT_EXACTMATCH,
         Flags("Exact Match", 3) + Node(1, 3, 1, Char("a")) + Node(2, 4, 0, kJoin) + Node(3, 1, 0, Fork(4, kNext)) +
             Node(4, 0, 0, kEol)},
        {"Exact Match behind an empty first alternative", u"|a", RE_OPT_EXACTMATCH,
         Flags("Exact Match", 3) + Node(1, 4, 0, kJoin) + Node(2, 4, 1, Char("a")) + Node(3, 4, 0, Fork(2, kNone)) +
             Node(4, 0, 0, kEol)},
        {"Exact Match with a start anchor", u"^a", RE_OPT_EXACTMATCH,
         Flags("Exact Match", 1) + Node(1, 2, 1, kBol) + Node(2, 3, 1, Char("a")) + Node(3, 0, 0, kEol)},
        {"Ignore Case is only recorded", u"a", RE_OPT_IGNORECASE,
         Flags("Ignore Case", 3) + Node(1, 0, 1, Char("a")) + SearchPrefix(1, 1, 1)},
        {"both options", u"a", RE_OPT_IGNORECASE | RE_OPT_EXACTMATCH | 0x100,
         Flags("Ignore Case, Exact Match", 1) + Node(1, 2, 1, Char("a")) + Node(2, 0, 0, kEol)},

        // Class escapes and bracket sets.
        {"word class", u"\\w", 0,
         Flags("Default", 3) +
             Node(1, 0, 1, Incl("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")) +
             SearchPrefix(1, 1, 1)},
        {"exclusive classes", u"\\W\\D\\S\\L\\U", 0,
         Flags("Default", 7) +
             Node(1, 2, 5, Excl("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")) +
             Node(2, 3, 4, Excl("0123456789")) + Node(3, 4, 3, Excl(" \\t\\r\\n\\v")) +
             Node(4, 5, 2, Excl("abcdefghijklmnopqrstuvwxyz")) + Node(5, 0, 1, Excl("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) +
             SearchPrefix(5, 1, 5)},
        {"inclusive classes", u"\\s\\l\\u", 0,
         Flags("Default", 5) + Node(1, 2, 3, Incl(" \\t\\r\\n\\v")) + Node(2, 3, 2, Incl("abcdefghijklmnopqrstuvwxyz")) +
             Node(3, 0, 1, Incl("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) + SearchPrefix(3, 1, 3)},
        {"a range", u"[a-e]", 0, Flags("Default", 3) + Node(1, 0, 1, Incl("abcde")) + SearchPrefix(1, 1, 1)},
        {"a negated range", u"[^a-e]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Excl("abcde")) + SearchPrefix(1, 1, 1)},
        {"set members keep their order and duplicates", u"[ba-cb]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Incl("babcb")) + SearchPrefix(1, 1, 1)},
        {"a class inside a set", u"[\\d_]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Incl("0123456789_")) + SearchPrefix(1, 1, 1)},
        {"a class and a hyphen before the end", u"[\\d-]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Incl("0123456789-")) + SearchPrefix(1, 1, 1)},
        {"the set-closing character first is a member", u"[]]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Incl("]")) + SearchPrefix(1, 1, 1)},
        {"a negated set of the closing character", u"[^]]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Excl("]")) + SearchPrefix(1, 1, 1)},
        {"hyphens that begin or end a set are members", u"[a-][-a]", 0,
         Flags("Default", 4) + Node(1, 2, 2, Incl("a-")) + Node(2, 0, 1, Incl("-a")) + SearchPrefix(2, 1, 2)},
        {"a hyphen after a range is a member", u"[a-c-e]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Incl("abc-e")) + SearchPrefix(1, 1, 1)},
        {"a range starting with the hyphen", u"[--/]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Incl("-./")) + SearchPrefix(1, 1, 1)},
        {"special characters in a set are members", u"[.*(|^]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Incl(".*(|^")) + SearchPrefix(1, 1, 1)},
        {"escapes in a set", u"[\\]a\\t\\x0041\\-]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Incl("]a\\tA-")) + SearchPrefix(1, 1, 1)},
        {"a range of escapes", u"[\\x0007-\\x000B]", 0,
         Flags("Default", 3) + Node(1, 0, 1, Incl("\\a\\x0008\\t\\n\\v")) + SearchPrefix(1, 1, 1)},

        // Groups and alternatives.
        {"an empty group", u"()", 0,
         Flags("Default", 4) + Node(1, 2, 0, Open(0)) + Node(2, 0, 0, Close(0)) + SearchPrefix(2, 1, 0)},
        {"groups are numbered by their opening parentheses", u"(a)(b(c))", 0,
         Flags("Default", 11) + Node(1, 2, 3, Open(0)) + Node(2, 3, 3, Char("a")) + Node(3, 4, 2, Close(0)) +
             Node(4, 5, 2, Open(1)) + Node(5, 6, 2, Char("b")) + Node(6, 7, 1, Open(2)) + Node(7, 8, 1, Char("c")) +
             Node(8, 9, 0, Close(2)) + Node(9, 0, 0, Close(1)) + SearchPrefix(9, 1, 3)},
        {"escaped parentheses and parentheses in sets are no groups", u"\\(a[()]", 0,
         Flags("Default", 4) + Node(1, 2, 3, Lits("(a")) + Node(2, 0, 1, Incl("()")) + SearchPrefix(2, 1, 3)},
        {"two alternatives", u"ab|c", 0,
         Flags("Default", 6) + Node(1, 0, 2, Lits("ab")) + Node(2, 0, 0, kJoin) + Node(3, 0, 1, Char("c")) +
             Node(4, 1, 1, Fork(3, kNone)) + SearchPrefix(4, 4, 1)},
        {"three alternatives chain two forks", u"a|b|c", 0,
         Flags("Default", 8) + Node(1, 0, 1, Char("a")) + Node(2, 0, 0, kJoin) + Node(3, 0, 1, Char("b")) +
             Node(4, 1, 1, Fork(3, kNone)) + Node(5, 0, 1, Char("c")) + Node(6, 4, 1, Fork(5, kNone)) +
             SearchPrefix(6, 6, 1)},
        {"two empty alternatives", u"|", 0,
         Flags("Default", 4) + Node(1, 0, 0, kJoin) + Node(2, 0, 0, Fork(0, kNone)) + SearchPrefix(2, 2, 0)},
        {"an empty second alternative", u"a|", 0,
         Flags("Default", 5) + Node(1, 0, 1, Char("a")) + Node(2, 0, 0, kJoin) + Node(3, 1, 0, Fork(0, kNone)) +
             SearchPrefix(3, 3, 0)},
        {"an empty first alternative", u"|a", 0,
         Flags("Default", 5) + Node(1, 0, 0, kJoin) + Node(2, 0, 1, Char("a")) + Node(3, 0, 0, Fork(2, kNone)) +
             SearchPrefix(3, 3, 0)},
        {"alternatives in a group lead to its close", u"(a|bc)d", 0,
         Flags("Default", 9) + Node(1, 5, 2, Open(0)) + Node(2, 6, 2, Char("a")) + Node(3, 6, 0, kJoin) +
             Node(4, 6, 3, Lits("bc")) + Node(5, 2, 2, Fork(4, kNone)) + Node(6, 7, 1, Close(0)) +
             Node(7, 0, 1, Char("d")) + SearchPrefix(7, 1, 2)},

        // Repetition shapes, greedy and lazy.
        {"star", u"a*", 0,
         Flags("Default", 5) + Node(1, 3, 1, Char("a")) + Node(2, 0, 0, kJoin) + Node(3, 1, 0, Fork(0, kNext)) +
             SearchPrefix(3, 3, 0)},
        {"lazy star", u"a*?", 0,
         Flags("Default", 5) + Node(1, 3, 1, Char("a")) + Node(2, 0, 0, kJoin) + Node(3, 0, 0, Fork(1, kAlt)) +
             SearchPrefix(3, 3, 0)},
        {"plus", u"a+", 0,
         Flags("Default", 5) + Node(1, 3, 1, Char("a")) + Node(2, 0, 0, kJoin) + Node(3, 1, 0, Fork(0, kNext)) +
             SearchPrefix(3, 1, 1)},
        {"lazy plus", u"a+?", 0,
         Flags("Default", 5) + Node(1, 3, 1, Char("a")) + Node(2, 0, 0, kJoin) + Node(3, 0, 0, Fork(1, kAlt)) +
             SearchPrefix(3, 1, 1)},
        {"question mark", u"a?", 0,
         Flags("Default", 5) + Node(1, 0, 1, Char("a")) + Node(2, 0, 0, kJoin) + Node(3, 1, 0, Fork(0, kNone)) +
             SearchPrefix(3, 3, 0)},
        {"lazy question mark", u"a??", 0,
         Flags("Default", 5) + Node(1, 0, 1, Char("a")) + Node(2, 0, 0, kJoin) + Node(3, 0, 0, Fork(1, kNone)) +
             SearchPrefix(3, 3, 0)},
        {"exactly three", u"a{3}", 0,
         Flags("Default", 5) + Node(1, 2, 3, Char("a")) + Node(2, 3, 2, Char("a")) + Node(3, 0, 1, Char("a")) +
             SearchPrefix(3, 1, 3)},
        {"three or more", u"a{3,}", 0,
         Flags("Default", 7) + Node(1, 2, 3, Char("a")) + Node(2, 3, 2, Char("a")) + Node(3, 5, 1, Char("a")) +
             Node(4, 0, 0, kJoin) + Node(5, 3, 0, Fork(0, kNext)) + SearchPrefix(5, 1, 3)},
        {"two to four", u"a{2,4}", 0,
         Flags("Default", 10) + Node(1, 2, 2, Char("a")) + Node(2, 5, 1, Char("a")) + Node(3, 8, 1, Char("a")) +
             Node(4, 8, 0, kJoin) + Node(5, 3, 0, Fork(8, kNone)) + Node(6, 0, 1, Char("a")) +
             Node(7, 0, 0, kJoin) + Node(8, 6, 0, Fork(0, kNone)) + SearchPrefix(8, 1, 2)},
        {"two to four, lazy", u"a{2,4}?", 0,
         Flags("Default", 10) + Node(1, 2, 2, Char("a")) + Node(2, 5, 1, Char("a")) + Node(3, 8, 1, Char("a")) +
             Node(4, 8, 0, kJoin) + Node(5, 8, 0, Fork(3, kNone)) + Node(6, 0, 1, Char("a")) +
             Node(7, 0, 0, kJoin) + Node(8, 0, 0, Fork(6, kNone)) + SearchPrefix(8, 1, 2)},
        {"zero to two", u"a{0,2}", 0,
         Flags("Default", 8) + Node(1, 6, 1, Char("a")) + Node(2, 6, 0, kJoin) + Node(3, 1, 0, Fork(6, kNone)) +
             Node(4, 0, 1, Char("a")) + Node(5, 0, 0, kJoin) + Node(6, 4, 0, Fork(0, kNone)) +
             SearchPrefix(6, 3, 0)},
        {"a repeated group keeps its number in every copy", u"(a){3}", 0,
         Flags("Default", 11) + Node(1, 2, 3, Open(0)) + Node(2, 3, 3, Char("a")) + Node(3, 4, 2, Close(0)) +
             Node(4, 5, 2, Open(0)) + Node(5, 6, 2, Char("a")) + Node(6, 7, 1, Close(0)) + Node(7, 8, 1, Open(0)) +
             Node(8, 9, 1, Char("a")) + Node(9, 0, 0, Close(0)) + SearchPrefix(9, 1, 3)},
        {"groups after a repeated group count on once", u"(a){2}(b)", 0,
         Flags("Default", 11) + Node(1, 2, 3, Open(0)) + Node(2, 3, 3, Char("a")) + Node(3, 4, 2, Close(0)) +
             Node(4, 5, 2, Open(0)) + Node(5, 6, 2, Char("a")) + Node(6, 7, 1, Close(0)) + Node(7, 8, 1, Open(1)) +
             Node(8, 9, 1, Char("b")) + Node(9, 0, 0, Close(1)) + SearchPrefix(9, 1, 3)},
        {"each copy of a set owns its string", u"[ab]{2}", 0,
         Flags("Default", 4) + Node(1, 2, 2, Incl("ab")) + Node(2, 0, 1, Incl("ab")) + SearchPrefix(2, 1, 2)},
        {"a repeated group that starts with an anchor", u"(^a)*", 0,
         Flags("Default", 8) + Node(1, 2, 1, Open(0)) + Node(2, 3, 1, kBol) + Node(3, 4, 1, Char("a")) +
             Node(4, 6, 0, Close(0)) + Node(5, 0, 0, kJoin) + Node(6, 1, 0, Fork(0, kNext)) + SearchPrefix(6, 6, 0)},
        {"a repeated alternation", u"(a|b)*", 0,
         Flags("Default", 10) + Node(1, 5, 1, Open(0)) + Node(2, 6, 1, Char("a")) + Node(3, 6, 0, kJoin) +
             Node(4, 6, 1, Char("b")) + Node(5, 2, 1, Fork(4, kNone)) + Node(6, 8, 0, Close(0)) +
             Node(7, 0, 0, kJoin) + Node(8, 1, 0, Fork(0, kNext)) + SearchPrefix(8, 8, 0)},
        // The inner join is measured by the empty-atom test and then bypassed
        // by the final pass: it keeps the value of that earlier measurement.
        {"a bypassed join keeps a stale value", u"((a|b)c)*", 0,
         Flags("Default", 13) + Node(1, 2, 2, Open(0)) + Node(2, 6, 2, Open(1)) + Node(3, 7, 2, Char("a")) +
             Node(4, 7, 1, kJoin) + Node(5, 7, 2, Char("b")) + Node(6, 3, 2, Fork(5, kNone)) +
             Node(7, 8, 1, Close(1)) + Node(8, 9, 1, Char("c")) + Node(9, 11, 0, Close(0)) +
             Node(10, 0, 0, kJoin) + Node(11, 1, 0, Fork(0, kNext)) + SearchPrefix(11, 11, 0)},
    };
    // The table is a function-local static, so it is built on the first call and the reference
    // stays valid for later ones.
    return table;
}

using GoldenDumpTest = HostTest;

// One test covers the whole table. The checks inside are EXPECT rather than ASSERT, so a wrong row
// does not hide the results of the rows after it.
TEST_F(GoldenDumpTest, EachConstructCompilesToItsAutomaton) {
    for (const Golden &golden : GoldenDumps()) {
        // Without the trace a failure would show two long dumps and no hint which row they belong
        // to.
        SCOPED_TRACE(golden.name);
        // Set anew for each row, including the rows with 0. Otherwise a row behind an Exact Match
        // one would still be compiled with that option and would end in an end anchor.
        RE_SetOptions(golden.options);
        // If the pattern does not compile, DumpOf reports the error code itself and returns an
        // empty string, so this comparison fails as well.
        EXPECT_EQ(DumpOf(W(golden.pattern)), golden.dump);
    }
}

// Forms that the syntax defines as the same as another.
TEST_F(GoldenDumpTest, EquivalentFormsCompileAlike) {
    // A pair needs no expected dump, only the promise that both spellings build the same nodes.
    // Many of the right-hand forms, such as "a*", "a?" and "a{3}", have their exact shape fixed in
    // the golden table.
    struct Same {
        const char16_t *pattern, *sameAs;
    };
    // The pairs cover several rules. 32767 as a maximum means no limit, so "a{2,32767}" is
    // "a{2,}". Leading zeros do not count, and a hexadecimal escape stops after four digits, so
    // "\\x00411" is "A" followed by "1". A question mark behind "a{2}" is accepted and changes
    // nothing, whereas the table of pattern errors lists "a{1}?" as an unexpected character.
    const Same cases[] = {
        {u"a{1}", u"a"},          {u"a{1,1}", u"a"},         {u"a{0,}", u"a*"},
        {u"a{0,1}", u"a?"},       {u"a{2,32767}", u"a{2,}"}, {u"a{1,}", u"a+"},
        {u"a{003}", u"a{3}"},     {u"\\X0041", u"A"},        {u"[a-a]", u"[a]"},
        {u"\\x00411", u"A1"},     {u"a{0,}?", u"a*?"},       {u"a{0,1}?", u"a??"},
        {u"a{2}?", u"a{2}"},      {u"a{3,3}", u"a{3}"},
    };
    for (const Same &same : cases) {
        // Only the left-hand pattern is traced, which is enough to find the pair.
        SCOPED_TRACE(host::Utf8(W(same.pattern)));
        // Both calls write into the same host record, which DumpOf clears at its start. Each
        // returns its text by value, so the first result survives the second compile. Two failed
        // compiles would compare equal as empty strings, but DumpOf has then already reported
        // them.
        EXPECT_EQ(DumpOf(W(same.pattern)), DumpOf(W(same.sameAs)));
    }
}

// Guards both sides of the timing: a successful compile writes one dump, a failed one writes none.
TEST_F(GoldenDumpTest, TheDumpIsWrittenOnceAfterEachSuccessfulCompile) {
    // The returned text is not needed. DumpOf clears the records before it compiles, not after, so
    // the pieces of this compile are still there to be counted.
    DumpOf(W(u"a|b"));
    size_t flagLines = 0;
    // Looks for the opening of the flag line as a piece of its own, so the count relies on the
    // compiler passing "Automaton flags: " to the callback separately from the flag names that
    // follow.
    for (const std::string &piece : host.dumpPieces)
        flagLines += piece == "Automaton flags: ";
    // Two would mean a second dump, for instance one written before the final pass over the nodes,
    // and zero would mean none.
    EXPECT_EQ(flagLines, 1u);

    // Cleared by hand because the next compile calls RE_NewPattern directly and not through
    // DumpOf.
    host.dumpPieces.clear();
    // The group is never closed, so the compile fails after it has already read an atom and an
    // opening parenthesis. The result is null, and there is no handle to delete.
    EXPECT_EQ(RE_NewPattern(RE_TEXT("a(")), nullptr);
    // A partly built automaton must not reach the callback.
    EXPECT_TRUE(host.dumpPieces.empty());
}

// The dump callback is optional. The test starts the library again with that one entry null and
// then uses the pattern, to show that compiling and matching do not depend on it.
TEST_F(GoldenDumpTest, WithoutADumpCallbackNothingIsWritten) {
    // The fixture has the library running with the full table, so it is closed before RE_Init gets
    // another one. ASSERT is used because the rest of the test means nothing if either step fails.
    ASSERT_EQ(RE_Close(), REE_OK);
    // A local copy: clearing the entry below leaves the host's own table as it was.
    RE_CALLBACKS table = host.Callbacks();
    table.dump = nullptr;
    ASSERT_EQ(RE_Init(&table), REE_OK);
    host.Reset();
    // Chosen to contain a group, alternatives, a loop and a character behind it, so several kinds
    // of nodes would have been dumped.
    RE_PATTERN *pattern = RE_NewPattern(RE_TEXT("(a|b)*c"));
    EXPECT_NE(pattern, nullptr);
    EXPECT_TRUE(host.dumpPieces.empty());
    // The automaton has to work without having been dumped: the loop takes "a" and "b", then the
    // last node takes "c".
    EXPECT_EQ(RE_Match(pattern, RE_TEXT("abc")), REE_MATCH);
    EXPECT_EQ(RE_DeletePattern(pattern), REE_OK);
}

// Large bounds: every maximum but 32767 is a bound, and 32767 means "no
// upper limit" even when it is written as '{32767}'. The start node is the
// prefix fork, the last node of the table.
TEST_F(GoldenDumpTest, LargeBoundsCopyTheAtom) {
    // Comparing complete dumps of more than 30000 nodes would need expected texts of that size, so
    // a case names only the size of the table and the kind of fork besides the prefix.
    struct Case {
        const char16_t *pattern;
        // Highest node number including the two prefix nodes, and therefore also the start node.
        int nodes;
        // Fork text expected besides that of the prefix, or null when the bounds need no fork of
        // their own.
        const char *lastFork;
    };
    // "a{32768}" is 32768 copies plus the two prefix nodes, 32770. "a{32767}" has no upper limit,
    // so a join and a looping fork come on top: 32771. "a{30000,30001}" has 30000 required copies
    // and one optional one, which brings its own join and fork: 30005.
    const Case cases[] = {
        {u"a{32768}", 32768 + 2, nullptr},
        {u"a{32767}", 32767 + 2 + 2, "Fork Type: LOOP_NEXT"},
        {u"a{30000,30001}", 30001 + 2 + 2, "Fork Type: LOOP_NONE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(host::Utf8(W(c.pattern)));
        std::string dump = DumpOf(W(c.pattern));
        // rfind with position 0 can match only at the very start, so this is a prefix test that
        // does not search the whole text. It expects the flag text "Default", so the options must
        // be 0 here.
        EXPECT_EQ(dump.rfind("Automaton flags: Default\t  Start Node: " + std::to_string(c.nodes) + "\n\n", 0), 0u);
        // The comma belongs to the search text. It keeps the start node in the flag line, which is
        // followed by a line break, from being taken for a node.
        std::string lastNode = "Node: " + std::to_string(c.nodes) + ",";
        EXPECT_NE(dump.find(lastNode), std::string::npos);
        // Together with the check above this fixes the end of the table: the expected number is
        // present and the one after it is not.
        EXPECT_EQ(dump.find("Node: " + std::to_string(c.nodes + 1) + ","), std::string::npos);
        size_t forks = 0;
        // Moving on by one character after each hit is enough, as the searched name cannot overlap
        // itself.
        for (size_t at = dump.find("CForkNode"); at != std::string::npos; at = dump.find("CForkNode", at + 1))
            ++forks;
        // The prefix always contributes one fork. A second one appears only for an open or
        // optional part, so more than two would mean that required copies had been given forks as
        // well.
        EXPECT_EQ(forks, c.lastFork ? 2u : 1u);
        if (c.lastFork) {
            // The prefix fork is a LOOP_ALT, so finding LOOP_NEXT or LOOP_NONE anywhere in the
            // dump can only come from the fork of the quantifier.
            EXPECT_NE(dump.find(c.lastFork), std::string::npos);
        }
    }
}

}  // namespace
