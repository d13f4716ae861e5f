// host::Thread, the tests' thread: std::thread, except where the C++
// library has none (GCC 12's under MinGW's win32 thread model), where it is
// a Windows thread of the same use: started with a callable and its
// arguments, joined once before it goes. Used by the threads tests of
// tests/cpp, which run under both MinGW thread models.
#ifndef REGEXP_TESTS_SUPPORT_HOST_THREAD_H
#define REGEXP_TESTS_SUPPORT_HOST_THREAD_H

#include <cstddef>

#if defined(_WIN32) && defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace host {

class Thread {
public:
    template <class Work, class... Args>
    explicit Thread(Work &&work, Args &&...args)
        : m_work(std::make_unique<std::function<void()>>(
              std::bind(std::forward<Work>(work), std::forward<Args>(args)...))) {
        Start();
    }
    Thread(Thread &&other) noexcept
        : m_work(std::move(other.m_work)), m_handle(std::exchange(other.m_handle, nullptr)) {}
    Thread &operator=(Thread &&) = delete;
    Thread(const Thread &) = delete;
    ~Thread() {
        if (m_handle) std::terminate();  // as std::thread: never joined
    }

    void join();

private:
    void Start();

    std::unique_ptr<std::function<void()>> m_work;
    void *m_handle = nullptr;
};

}  // namespace host

#else

#include <thread>

namespace host {
using Thread = std::thread;
}  // namespace host

#endif
#endif
