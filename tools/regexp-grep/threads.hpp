// The tool's threads, locks and waits: Thread (started with a function,
// joined once), Mutex with its scoped MutexLock, Condition (waits under a
// MutexLock), HardwareThreads. The C++ library's own where it has them;
// where it has none (GCC 12 under MinGW's win32 thread model) Windows
// threads, SRWLOCK and CONDITION_VARIABLE (threads_windows.cpp, which
// CMakeLists.txt compiles in that case only). Tested by tests/tool (its
// threads tests, natively, under ThreadSanitizer and under Wine).
#ifndef REGEXP_GREP_THREADS_HPP
#define REGEXP_GREP_THREADS_HPP

#include <functional>
#include <memory>

#if defined(_WIN32) && defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define REGEXP_GREP_WINDOWS_THREADS 1
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace grep {

class Thread {
public:
    explicit Thread(std::function<void()> work);
    Thread(Thread &&other) noexcept;
    Thread &operator=(Thread &&) = delete;
    ~Thread();  // the thread must have been joined

    void Join();

private:
#if REGEXP_GREP_WINDOWS_THREADS
    std::unique_ptr<std::function<void()>> m_work;  // where the thread finds it
    void *m_handle = nullptr;
#else
    std::thread m_thread;
#endif
};

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;

private:
    friend class MutexLock;
    friend class Condition;
#if REGEXP_GREP_WINDOWS_THREADS
    void *m_lock = nullptr;  // an SRWLOCK, whose initial state is null
#else
    std::mutex m_mutex;
#endif
};

// Holds a Mutex from its construction to its end.
class MutexLock {
public:
    explicit MutexLock(Mutex &mutex);
    ~MutexLock();
    MutexLock(const MutexLock &) = delete;
    MutexLock &operator=(const MutexLock &) = delete;

private:
    friend class Condition;
#if REGEXP_GREP_WINDOWS_THREADS
    Mutex &m_mutex;
#else
    std::unique_lock<std::mutex> m_lock;
#endif
};

class Condition {
public:
    Condition() = default;
    Condition(const Condition &) = delete;
    Condition &operator=(const Condition &) = delete;

    // Lets the lock go until notified (or woken spuriously), then takes it again.
    void Wait(MutexLock &lock);
    template <class Done>
    void Wait(MutexLock &lock, Done done) {
        while (!done()) Wait(lock);
    }
    void NotifyOne();
    void NotifyAll();

private:
#if REGEXP_GREP_WINDOWS_THREADS
    void *m_condition = nullptr;  // a CONDITION_VARIABLE, whose initial state is null
#else
    std::condition_variable m_condition;
#endif
};

// The number of processors the tool may run on; at least 1.
unsigned HardwareThreads();

#if !REGEXP_GREP_WINDOWS_THREADS
inline Thread::Thread(std::function<void()> work) : m_thread(std::move(work)) {}
inline Thread::Thread(Thread &&other) noexcept = default;
inline Thread::~Thread() = default;
inline void Thread::Join() { m_thread.join(); }
inline MutexLock::MutexLock(Mutex &mutex) : m_lock(mutex.m_mutex) {}
inline MutexLock::~MutexLock() = default;
inline void Condition::Wait(MutexLock &lock) { m_condition.wait(lock.m_lock); }
inline void Condition::NotifyOne() { m_condition.notify_one(); }
inline void Condition::NotifyAll() { m_condition.notify_all(); }
inline unsigned HardwareThreads() {
    unsigned count = std::thread::hardware_concurrency();
    return count ? count : 1;
}
#endif

}  // namespace grep

#endif
