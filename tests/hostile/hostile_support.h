// What the hostile tests share: a session without the dump callback (huge
// automata would write millions of pieces), compilation from a 16-bit
// literal and the node count of a handle.
#ifndef REGEXP_TESTS_HOSTILE_HOSTILE_SUPPORT_H
#define REGEXP_TESTS_HOSTILE_HOSTILE_SUPPORT_H

#include <cstddef>
#include <string>

#include "host.h"
#include "match/match_request.h"

namespace hostile {

class HostileTest : public host::HostTest {
protected:
    void SetUp() override;

    // RE_NewPattern of the literal; null on failure.
    host::PatternPtr Compile(const std::u16string &pattern);
    // RE_Match of the literal, with engine forced.
    REE_RETCODE Match(RE_PATTERN *pattern, const std::u16string &text, Engine engine = Engine::AUTOMATIC);
};

// Number of nodes of a compiled pattern.
size_t NodeCount(RE_PATTERN *pattern);

}  // namespace hostile

#endif
