// See hostile_support.h.
#include "hostile_support.h"

#include "engines.h"
#include "handle_internals.h"

namespace hostile {

void HostileTest::SetUp() {
    HostTest::SetUp();
    RE_CALLBACKS table = host.Callbacks();
    // Only this local copy loses its dump entry, and it must do so before RE_Init receives the
    // table.
    table.dump = nullptr;
    ASSERT_EQ(RE_Init(&table), REE_OK);
    host.Reset();
}

host::PatternPtr HostileTest::Compile(const std::u16string &pattern) {
    // Copied unit by unit because RE_WCHAR need not be char16_t. A zero unit would end the pattern
    // early at c_str(), so NUL is written as the escape \x0000.
    host::RString text(pattern.begin(), pattern.end());
    return host::PatternPtr(RE_NewPattern(text.c_str()));
}

REE_RETCODE HostileTest::Match(RE_PATTERN *pattern, const std::u16string &text, Engine engine) {
    host::RString copy(text.begin(), text.end());
    return host::MatchWith(engine, pattern, copy.c_str());
}

size_t NodeCount(RE_PATTERN *pattern) {
    return host::AutomatonOf(pattern).m_nodes.GetCount();
}

}  // namespace hostile
