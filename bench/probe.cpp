// Forked, time-limited execution of one probe (see probe.h).
#include "probe.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// A pipe may take only part of a long answer, so the loop goes on from where the last write
// stopped. On an error it gives up, and the parent sees a shorter answer.
void WriteAll(int fd, const std::string& s) {
    const char* p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

ProbeResult RunProbe(const std::function<std::string()>& work, double seconds) {
    int fds[2];
    if (pipe(fds) != 0) return {ProbeResult::Crashed, "pipe failed"};
    // Output still buffered here would be copied into the child by fork, and could then appear
    // twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return {ProbeResult::Crashed, "fork failed"};
    }
    if (child == 0) {
        close(fds[0]);
        std::string answer;
        try {
            answer = work();
        } catch (const std::exception& e) {
            answer = std::string("exception: ") + e.what();
        }
        WriteAll(fds[1], answer);
        // Leaves without running the static destructors and exit handlers inherited from the
        // parent.
        _exit(0);
    }
    // While the parent held its own write end, read would never report the end of the pipe.
    close(fds[1]);

    std::string answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool timedOut = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so 0.4 ms left counts as 0 and ends the wait.
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd pfd = {fds[0], POLLIN, 0};
        // An interrupted or expired poll goes round again, and the deadline test above decides.
        if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the child closed its end: it has finished
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // Must come before waitpid, which would otherwise wait for work that may never end.
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    char seconds_text[32];
    std::snprintf(seconds_text, sizeof seconds_text, "%g", seconds);
    // Tested before the signal, because a child killed for its time also ends by one.
    if (timedOut) return {ProbeResult::TimedOut, std::string("time-out after ") + seconds_text + " s"};
    if (WIFSIGNALED(status))
        return {ProbeResult::Crashed, std::string("crashed: ") + strsignal(WTERMSIG(status))};
    return {ProbeResult::Done, answer};
}
