// Pieces of expected dump text for the compiler's golden tables, and the
// helper that compiles a pattern and returns the dump it wrote. The pieces
// are the dump's fixed texts; values are written as the dump shows them
// ("\\t" for a tab, "\\x0000" for character 0).
#ifndef REGEXP_TESTS_COMPILE_DUMP_TEXT_H
#define REGEXP_TESTS_COMPILE_DUMP_TEXT_H

#include <cstdio>
#include <string>

#include "host.h"

namespace dumptext {

inline std::string Flags(const char *flags, int start) {
    char line[64];
    std::snprintf(line, sizeof line, "\t  Start Node: %02d\n\n", start);
    return std::string("Automaton flags: ") + flags + line;
}

inline std::string Node(int index, int next, int minLen, const std::string &part) {
    char header[96];
    std::snprintf(header, sizeof header, "Node: %02d,  Next: %02d,  Min. Target Length: %d,  Type: ",
                  index, next, minLen);
    return header + part;
}

inline std::string Char(const std::string &shown) {
    return "CCharNode\n\tValue: '" + shown + "'\n";
}
inline std::string Lits(const std::string &shown) {
    return "CLitsNode\n\tValue: \"" + shown + "\"\n";
}
inline std::string Incl(const std::string &shown) {
    return "CInclSetNode\n\tValue: \"" + shown + "\"\n";
}
inline std::string Excl(const std::string &shown) {
    return "CExclSetNode\n\tValue: \"" + shown + "\"\n";
}
inline std::string Open(int id) {
    return "COpenNode\n\tParenthesis id.: " + std::to_string(id) + "\n";
}
inline std::string Close(int id) {
    return "CCloseNode\n\tParenthesis id.: " + std::to_string(id) + "\n";
}
inline std::string Fork(int alt, const char *type) {
    char part[80];
    std::snprintf(part, sizeof part, "CForkNode\n\tAlternate branch: %02d\tFork Type: %s\n", alt, type);
    return part;
}
const char kAny[] = "CAnyNode\n";
const char kBol[] = "CBolNode\n";
const char kEol[] = "CEolNode\n";
const char kJoin[] = "CJoinNode\n";

// The two nodes of the search prefix behind n nodes: the any node leads to
// the fork, which offers the entry first.
inline std::string SearchPrefix(int n, int entry, int entryMinLen) {
    return Node(n + 1, n + 2, entryMinLen + 1, kAny) +
           Node(n + 2, entry, entryMinLen, Fork(n + 1, "LOOP_ALT"));
}

// Compiles pattern through RE_NewPattern and returns the dump text it wrote
// (empty, with a test failure, when compilation failed). The handle is
// deleted again.
inline std::string DumpOf(const host::RString &pattern) {
    host::Host &h = host::Host::Get();
    h.dump.clear();
    h.dumpPieces.clear();
    h.dumpFormats.clear();
    RE_PATTERN *handle = RE_NewPattern(pattern.c_str());
    EXPECT_NE(handle, nullptr) << "error " << RE_GetLastError() << " for " << host::Utf8(pattern);
    if (!handle)
        return "";
    EXPECT_EQ(RE_DeletePattern(handle), REE_OK);
    return h.dump;
}

}  // namespace dumptext

#endif
