// CppLayerTest: each test opens its own regexp::Session on the test host's
// counting allocator; after the test every block must be back, and the
// options word and special characters are back at their defaults.
#ifndef REGEXP_TESTS_CPP_LAYER_FIXTURE_H
#define REGEXP_TESTS_CPP_LAYER_FIXTURE_H

#include <gtest/gtest.h>

#include "host.h"
#include "regexp.hpp"

class CppLayerTest : public ::testing::Test {
protected:
    void SetUp() override { host.Reset(); }
    void TearDown() override {
        host.ExpectNoLeaks();
        RE_SetOptions(0);
        regexp::Session defaults;
        defaults.set_special_chars(u"^$\\.[-]*+?(){}|");
    }

    // Settings with the host's counting malloc and free.
    regexp::Settings Counted(regexp::LogSink log = {}, regexp::DumpSink dump = {}) {
        regexp::Settings settings;
        RE_CALLBACKS table = host.Callbacks();
        settings.malloc = table.malloc;
        settings.free = table.free;
        settings.log = std::move(log);
        settings.dump = std::move(dump);
        return settings;
    }

    // True when no session is open: framed exports then fail.
    static bool LibraryClosed() {
        if (RE_PATTERN *probe = RE_NewPattern(RE_TEXT("a"))) {
            RE_DeletePattern(probe);
            return false;
        }
        return RE_GetLastError() == REE_NULLCALLBACK;
    }

    host::Host &host = host::Host::Get();
};

#endif
