// host::Thread on Windows threads, where the C++ library has no std::thread
// (see host_thread.h; CMakeLists.txt compiles this file in that case only).
#include "host_thread.h"

#include <process.h>
#include <windows.h>

#include <stdexcept>

namespace host {

namespace {

unsigned __stdcall Run(void *work) {
    (*static_cast<std::function<void()> *>(work))();
    return 0;
}

}  // namespace

void Thread::Start() {
    m_handle = reinterpret_cast<void *>(_beginthreadex(nullptr, 0, &Run, m_work.get(), 0, nullptr));
    if (!m_handle) throw std::runtime_error("host::Thread: _beginthreadex failed");
}

void Thread::join() {
    WaitForSingleObject(m_handle, INFINITE);
    CloseHandle(m_handle);
    m_handle = nullptr;
}

}  // namespace host
