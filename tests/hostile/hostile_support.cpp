// See hostile_support.h.
#include "hostile_support.h"

#include <pthread.h>

#include "engines.h"
#include "handle_internals.h"

namespace hostile {

void HostileTest::SetUp() {
    HostTest::SetUp();
    RE_CALLBACKS table = host.Callbacks();
    table.dump = nullptr;
    ASSERT_EQ(RE_Init(&table), REE_OK);
    host.Reset();
}

host::PatternPtr HostileTest::Compile(const std::u16string &pattern) {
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

void RunOnStack(size_t bytes, const std::function<void()> &work) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    auto start = [](void *arg) -> void * {
        (*static_cast<const std::function<void()> *>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, start, const_cast<std::function<void()> *>(&work)), 0);
    pthread_attr_destroy(&attr);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

}  // namespace hostile
