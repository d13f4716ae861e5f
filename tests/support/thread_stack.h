// Test work on a thread with a stack of a chosen size: run there, or run on
// a painted stack to learn how much of it the work touched. Hosts run the
// library on thread pools, fibers and Windows threads made with a small
// stack; kSmallStack is the one every call must fit.
#ifndef REGEXP_TESTS_SUPPORT_THREAD_STACK_H
#define REGEXP_TESTS_SUPPORT_THREAD_STACK_H

#include <cstddef>
#include <functional>

namespace host {

// The stack on which every call of the library runs, natively and under the
// sanitizers: the compiler keeps its nesting in blocks, the engines their
// stacks.
constexpr size_t kSmallStack = 64 << 10;

// Runs work on a new thread with a stack of bytes and waits for it. False,
// with nothing run, when the platform cannot make such a thread.
bool RunOnStack(size_t bytes, const std::function<void()> &work);

// Runs work on a new thread whose 1 MiB stack is painted first, and returns
// the bytes of it that the thread touched (its own start included); 0 when
// the platform cannot make such a thread.
size_t StackTouchedBy(const std::function<void()> &work);

}  // namespace host

#endif
