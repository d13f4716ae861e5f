// Threads with a chosen stack; see thread_stack.h.
#include "thread_stack.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

namespace host {

namespace {

void *RunWork(void *work) {
    (*static_cast<const std::function<void()> *>(work))();
    return nullptr;
}

// Runs work on a thread made with attributes, which it destroys.
bool RunWithAttributes(pthread_attr_t &attributes, const std::function<void()> &work) {
    pthread_t thread;
    // Work is passed by address, not copied; the join below keeps the caller's object alive until
    // the thread is done. The const_cast only suits the void pointer, as RunWork restores the
    // const.
    bool made = pthread_create(&thread, &attributes, RunWork, const_cast<std::function<void()> *>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    // If creation failed, thread holds no valid id, so the join is skipped.
    return made && pthread_join(thread, nullptr) == 0;
}

}  // namespace

bool RunOnStack(size_t bytes, const std::function<void()> &work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    if (pthread_attr_setstacksize(&attributes, bytes) != 0) {
        pthread_attr_destroy(&attributes);
        return false;
    }
    return RunWithAttributes(attributes, work);
}

size_t StackTouchedBy(const std::function<void()> &work) {
    const size_t size = 1 << 20;
    const unsigned char paint = 0xA5;
    // aligned_alloc wants a size that is a multiple of the alignment: 1048576 is 256 times 4096.
    unsigned char *stack = static_cast<unsigned char *>(std::aligned_alloc(4096, size));
    if (!stack)
        return 0;
    std::memset(stack, paint, size);
    pthread_attr_t attributes;
    size_t touched = 0;
    if (pthread_attr_init(&attributes) == 0) {
        if (pthread_attr_setstack(&attributes, stack, size) != 0)
            pthread_attr_destroy(&attributes);
        else if (RunWithAttributes(attributes, work)) {
            // The stack grows down from the block's end.
            size_t untouched = 0;
            // Scanning up from the low end stops at the deepest changed byte: if that is index
            // 1040000, touched is 1048576 - 1040000 = 8576, unwritten gaps above it included.
            while (untouched < size && stack[untouched] == paint)
                ++untouched;
            touched = size - untouched;
        }
    }
    std::free(stack);
    return touched;
}

}  // namespace host
