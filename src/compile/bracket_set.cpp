// Bracket sets: the body of '[...]' written out as a flat member string in
// pattern order (ranges expanded ascending, classes copied whole, duplicates
// kept). Run twice over the same text, first to count and then to fill, so
// the string is allocated once at its exact size; every error comes from the
// counting pass. Character 0 is left out of the members: it can never match
// and would cut the string for every reader. Tested in tests/compile.
#include "compile/compile_state.h"
#include "compile/parser.h"
#include "util/diagnostics.h"
#include "util/two_pass_writer.h"

namespace {

// Writes set members; 0 is no member.
class MemberWriter {
public:
    explicit MemberWriter(char16_t *buffer) : m_writer(buffer) {}

    void Put(char16_t c) {
        if (c != 0)
            m_writer.Put(c);
    }
    void PutAll(const char16_t *s) {
        while (*s)
            Put(*s++);
    }
    size_t Finish() { return m_writer.Finish(); }

private:
    TwoPassWriter m_writer;
};

[[noreturn]] void RaiseRangeWithSet() {
    RaiseError(REE_RANGEWITHSET, "range with a predefined set");
}

}  // namespace

size_t ParseSet(CCompState &state, char16_t *buffer) {
    MemberWriter members(buffer);
    for (;;) {
        char16_t c = state.Read();
        if (c == 0)
            RaiseError(REE_NOSETEND, "no end of set (']') character");
        TokenKind kind = NODE_LIT;
        if (CCompState::Plays(c, SC_ESCAPE)) {
            const char16_t *escaped = state.ReadEscape(kind);
            if (kind == NODE_EXCL)
                RaiseError(REE_SETEXCLUSIVE, "only inclusive predefined sets allowed within sets");
            if (kind == NODE_LIT)
                c = escaped[0];
            else
                members.PutAll(escaped);
        }
        if (state.LookAheadIs(SC_RANGE)) {
            char16_t range = state.Read();
            if (state.LookAheadIs(SC_SETCLOSE)) {
                if (kind == NODE_LIT)
                    members.Put(c);
                members.Put(range);
            } else {
                if (kind != NODE_LIT)
                    RaiseRangeWithSet();
                char16_t end = state.Read();
                if (CCompState::Plays(end, SC_ESCAPE)) {
                    TokenKind endKind;
                    const char16_t *escaped = state.ReadEscape(endKind);
                    if (endKind != NODE_LIT)
                        RaiseRangeWithSet();
                    end = escaped[0];
                }
                if ((c >> 8) != (end >> 8))
                    RaiseError(REE_BADRANGE, "range crosses page");
                if (c > end)
                    RaiseError(REE_BADRANGE, "start is over end");
                for (uint32_t member = c; member <= end; ++member)
                    members.Put(static_cast<char16_t>(member));
            }
        } else if (kind == NODE_LIT) {
            members.Put(c);
        }
        if (state.LookAheadIs(SC_SETCLOSE)) {
            state.Read();
            return members.Finish();
        }
    }
}
