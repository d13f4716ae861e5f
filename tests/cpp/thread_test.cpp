// The C++ layer on several threads: a call on another pattern runs while one
// waits in its log line; threads on Patterns of their own, some through a
// shared Session and some through Sessions that join it, compile, match,
// iterate, replace and fail compiles at once while another thread repeats
// set-up calls, and every answer equals a single-threaded run's and every
// thread gets the error of its own failed compile; threads that share one
// Pattern search, find, iterate and replace with it at once. Labelled threads: run
// under ThreadSanitizer too, and under Wine with both MinGW thread models
// (host_thread.h). The host's counting allocator serves one thread, so the
// second test's sessions use std::malloc.
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host_thread.h"
#include "layer_fixture.h"

namespace {

using CppThreadTest = CppLayerTest;

const std::u16string_view kPatterns[] = {u"(\\w+)@(\\w+)", u"a*", u"(x)?y", u"[0-9]+", u"(ab|a)(c|bcd)(d*)"};
const std::u16string_view kTexts[] = {u"me@x, you@y", u"baac", u"y xy xxy", u"1 22 333", u"abcd acd"};

// Everything a run of one pattern over one text answers, as one string.
std::u16string Answers(regexp::Pattern &pattern, std::u16string_view text) {
    std::u16string out = pattern.match(text) ? u"match:" + pattern.replace(u"\\1|\\2") : u"none";
    for (const regexp::Match &match : pattern.find_all(text)) {
        out += u" [" + std::u16string(match.str());
        for (std::size_t n = 1; n < match.size(); ++n) out += match[n] ? u"," + std::u16string(*match[n]) : u",-";
        out += u"]";
    }
    return out + u" " + pattern.replace_all(text, u"<\\2\\1>");
}

struct Failure {
    std::u16string_view pattern;
    REE_RETCODE code;
    std::string message;
    std::size_t offset;
};

const Failure kFailures[] = {
    {u"ab)c", REE_PAREN, "superfluous parenthesis in regular expression", 2},
    {u"[a", REE_NOSETEND, "no end of set (']') character", 2},
    {u"a{2,1}", REE_BADLIMIT, "invalid upper limit", 6},
    {u"x\\", REE_TRAILINGESCAPE, "escape at end of string", 2},
};

TEST_F(CppThreadTest, ThreadsOnPatternsOfTheirOwnGetTheAnswersOfOneThread) {
    regexp::Session shared;
    std::vector<std::u16string> expected;
    for (std::u16string_view source : kPatterns) {
        regexp::Pattern pattern = shared.compile(source);
        for (std::u16string_view text : kTexts) expected.push_back(Answers(pattern, text));
    }
    for (const Failure &failure : kFailures) {
        try {
            shared.compile(failure.pattern);
            FAIL() << "compiled";
        } catch (const regexp::Error &error) {
            ASSERT_EQ(error.message(), failure.message);
            ASSERT_EQ(error.offset(), failure.offset);
        }
    }

    constexpr int kThreads = 8, kRounds = 200;
    std::vector<std::vector<std::string>> faults(kThreads);
    auto work = [&](int id) {
        std::optional<regexp::Session> own;
        if (id % 2) own.emplace();
        regexp::Session &session = own ? *own : shared;
        std::vector<std::string> &mine = faults[id];
        for (int round = 0; round < kRounds; ++round) {
            std::size_t answer = 0;
            for (std::u16string_view source : kPatterns) {
                regexp::Pattern pattern = session.compile(source);
                for (std::u16string_view text : kTexts)
                    if (Answers(pattern, text) != expected[answer++])
                        mine.push_back(regexp::to_utf8(source) + " over " + regexp::to_utf8(text));
            }
            const Failure &failure = kFailures[(id + round) % std::size(kFailures)];
            try {
                session.compile(failure.pattern);
                mine.push_back(regexp::to_utf8(failure.pattern) + " compiled");
            } catch (const regexp::Error &error) {
                if (error.code() != failure.code || error.message() != failure.message ||
                    error.offset() != failure.offset)
                    mine.push_back(regexp::to_utf8(failure.pattern) + " failed with " + error.message());
            }
        }
    };
    std::vector<host::Thread> threads;
    for (int id = 0; id < kThreads; ++id) threads.emplace_back(work, id);
    host::Thread configurer([&] {
        for (int round = 0; round < kRounds; ++round) {
            shared.set_options(0);
            shared.set_digit_chars(u"0123456789");
        }
    });
    for (host::Thread &thread : threads) thread.join();
    configurer.join();
    for (int id = 0; id < kThreads; ++id) {
        SCOPED_TRACE("thread " + std::to_string(id));
        EXPECT_EQ(faults[id], std::vector<std::string>{});
    }
}

// The calls that may share a Pattern: every match, its groups and the
// replace-all, as one string.
std::u16string SharedAnswers(const regexp::Pattern &pattern, std::u16string_view text) {
    std::u16string out = pattern.search(text, 0, regexp::past_line_feeds) ? u"found" : u"none";
    if (regexp::Match first = pattern.find(text, 1)) out += u" from 1: " + first.expand(u"\\1:\\2");
    for (const regexp::Match &match : pattern.find_all(text)) {
        out += u" [" + std::u16string(match.str());
        for (std::size_t n = 1; n < match.size(); ++n) out += match[n] ? u"," + std::u16string(*match[n]) : u",-";
        out += u"]";
    }
    return out + u" " + pattern.replace_all(text, u"<\\2\\1>");
}

// Patterns made without a Session (in the session of the default settings),
// each searched by every thread at once.
TEST_F(CppThreadTest, ThreadsSharingAPatternGetTheAnswersOfOneThread) {
    std::vector<regexp::Pattern> patterns;
    for (std::u16string_view source : kPatterns) patterns.emplace_back(source);
    std::vector<std::u16string> expected;
    for (const regexp::Pattern &pattern : patterns)
        for (std::u16string_view text : kTexts) expected.push_back(SharedAnswers(pattern, text));

    constexpr int kThreads = 8, kRounds = 300;
    std::vector<std::vector<std::string>> faults(kThreads);
    auto work = [&](int id) {
        for (int round = 0; round < kRounds; ++round) {
            const std::size_t which = std::size_t(id + round) % std::size(kPatterns);
            for (std::size_t t = 0; t < std::size(kTexts); ++t)
                if (SharedAnswers(patterns[which], kTexts[t]) != expected[which * std::size(kTexts) + t])
                    faults[id].push_back(regexp::to_utf8(kPatterns[which]) + " over " + regexp::to_utf8(kTexts[t]));
        }
    };
    std::vector<host::Thread> threads;
    for (int id = 0; id < kThreads; ++id) threads.emplace_back(work, id);
    for (host::Thread &thread : threads) thread.join();
    for (int id = 0; id < kThreads; ++id) {
        SCOPED_TRACE("thread " + std::to_string(id));
        EXPECT_EQ(faults[id], std::vector<std::string>{});
    }
}

// While one thread's call waits inside its log line, another thread's call
// on another pattern runs to its end.
TEST_F(CppThreadTest, CallFromAnotherThreadDuringACallRuns) {
    std::atomic<bool> holdInLog{false}, otherThreadDone{false};
    regexp::Session session(Counted([&](int, REE_RETCODE, std::string_view) {
        if (!holdInLog.exchange(false)) return;
        while (!otherThreadDone) std::this_thread::yield();
    }));
    regexp::Pattern first = session.compile(u"a");
    regexp::Pattern second = session.compile(u"b");
    holdInLog = true;
    host::Thread other([&] {
        while (holdInLog) std::this_thread::yield();  // the first call is now inside its log line
        EXPECT_TRUE(second.match(u"b"));
        EXPECT_EQ(second.replace(u"<\\0>"), u"<\\0>");
        otherThreadDone = true;
    });
    EXPECT_TRUE(first.match(u"a"));
    other.join();
}

}  // namespace
