// GoogleTest's Notification where the C++ library has no std::mutex to build
// its own with (GCC 12's under MinGW's win32 thread model): tests/
// CMakeLists.txt includes this file ahead of every source of GoogleTest and
// of the tests in that case. GoogleTest waits on it only to start the
// threads of its own tests, so a flag that the waiter polls serves.
#ifndef REGEXP_TESTS_SUPPORT_GTEST_NOTIFICATION_H
#define REGEXP_TESTS_SUPPORT_GTEST_NOTIFICATION_H

#include <atomic>
#include <thread>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
public:
    void Notify() { m_notified.store(true); }
    void WaitForNotification() {
        while (!m_notified.load()) std::this_thread::yield();
    }

private:
    std::atomic<bool> m_notified{false};
};

}  // namespace internal
}  // namespace testing

#endif
