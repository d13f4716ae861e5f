// RunInOrder: one slot per input holds its held output until the committing
// thread (the caller's) reaches it; a worker that finishes an input marks
// its slot done and wakes the committer.
#include "file_pool.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace grep {

void RunInOrder(std::size_t inputs, unsigned threads, const SearchInput &search, const CommitInput &commit) {
    struct Slot {
        std::optional<Output> out;
        FileResult result;
        bool done = false;
    };
    std::vector<Slot> slots(inputs);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};

    auto work = [&](unsigned worker) {
        for (;;) {
            std::size_t input = next.fetch_add(1);
            if (input >= inputs || stop.load()) return;
            Output out(false, false);
            FileResult result;
            try {
                result = search(worker, input, out);
            } catch (const std::exception &error) {  // a library failure while matching, or no memory
                out.Message(std::string("regexp-grep: ") + error.what() + "\n");
                result.failed = true;
            }
            std::lock_guard<std::mutex> lock(mutex);
            slots[input].out.emplace(std::move(out));
            slots[input].result = result;
            slots[input].done = true;
            finished.notify_one();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned worker = 0; worker < threads; ++worker) pool.emplace_back(work, worker);
    for (std::size_t input = 0; input < inputs; ++input) {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return slots[input].done; });
        Slot slot = std::move(slots[input]);
        lock.unlock();
        if (!commit(input, slot.result, *slot.out)) {
            stop.store(true);
            break;
        }
    }
    for (std::thread &thread : pool) thread.join();
}

}  // namespace grep
