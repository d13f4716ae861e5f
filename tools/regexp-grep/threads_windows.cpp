// threads.hpp on Windows threads, where the C++ library has none: a
// thread from _beginthreadex (which sets up the C runtime for it), locks
// and waits on SRWLOCK and CONDITION_VARIABLE, kept in the pointer-sized
// fields of the classes.
#include "threads.hpp"

#include <process.h>
#include <windows.h>

#include <exception>
#include <stdexcept>

namespace grep {

namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void *) && sizeof(CONDITION_VARIABLE) == sizeof(void *),
              "the classes keep an SRWLOCK and a CONDITION_VARIABLE in a pointer");

PSRWLOCK Srw(void *&field) { return reinterpret_cast<PSRWLOCK>(&field); }

unsigned __stdcall Run(void *work) {
    (*static_cast<std::function<void()> *>(work))();
    return 0;
}

}  // namespace

Thread::Thread(std::function<void()> work) : m_work(std::make_unique<std::function<void()>>(std::move(work))) {
    m_handle = reinterpret_cast<void *>(_beginthreadex(nullptr, 0, &Run, m_work.get(), 0, nullptr));
    if (!m_handle) throw std::runtime_error("cannot start a thread");
}

Thread::Thread(Thread &&other) noexcept : m_work(std::move(other.m_work)), m_handle(other.m_handle) {
    other.m_handle = nullptr;
}

Thread::~Thread() {
    if (m_handle) std::terminate();  // as std::thread: never joined
}

void Thread::Join() {
    WaitForSingleObject(m_handle, INFINITE);
    CloseHandle(m_handle);
    m_handle = nullptr;
}

MutexLock::MutexLock(Mutex &mutex) : m_mutex(mutex) { AcquireSRWLockExclusive(Srw(m_mutex.m_lock)); }

MutexLock::~MutexLock() { ReleaseSRWLockExclusive(Srw(m_mutex.m_lock)); }

void Condition::Wait(MutexLock &lock) {
    SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&m_condition), Srw(lock.m_mutex.m_lock), INFINITE,
                              0);
}

void Condition::NotifyOne() { WakeConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&m_condition)); }

void Condition::NotifyAll() { WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&m_condition)); }

unsigned HardwareThreads() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors ? info.dwNumberOfProcessors : 1;
}

}  // namespace grep
