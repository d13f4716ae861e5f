// What the hostile tests share: a session without the dump callback (huge
// automata would write millions of pieces), compilation from a 16-bit
// literal, the node count of a handle, and a run on a thread with a stack of
// a chosen size.
#ifndef REGEXP_TESTS_HOSTILE_HOSTILE_SUPPORT_H
#define REGEXP_TESTS_HOSTILE_HOSTILE_SUPPORT_H

#include <cstddef>
#include <functional>
#include <string>

#include "host.h"
#include "match/match_request.h"

namespace hostile {

// The stack of a Windows thread by default. Sanitizer builds grow every
// frame, so they get four times as much.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kThreadStack = 4 << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kThreadStack = 4 << 20;
#else
constexpr size_t kThreadStack = 1 << 20;
#endif
#else
constexpr size_t kThreadStack = 1 << 20;
#endif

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

// Runs work on a new thread with a stack of the given size and waits for it.
void RunOnStack(size_t bytes, const std::function<void()> &work);

}  // namespace hostile

#endif
