// RunInOrder: one slot per input (in a deque, so that slots stay where they
// are while the lister adds more) holds the input and, once searched, its
// held output until the committing thread (the caller's) reaches it. One
// mutex guards the slots; workers wait for inputs, the committer for the
// slot whose turn it is.
#include "file_pool.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace grep {

void RunInOrder(const ListAll &list, unsigned threads, const SearchInput &search, const CommitInput &commit) {
    struct Slot {
        Input input;
        std::optional<Output> out;
        FileResult result;
        bool done = false;
    };
    std::deque<Slot> slots;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;  // the first input no worker took
    bool listed = false, stop = false;

    std::thread lister([&] {
        list([&](Input input) {
            std::lock_guard<std::mutex> lock(mutex);
            if (stop) return false;
            slots.push_back({std::move(input), std::nullopt, {}, false});
            changed.notify_all();
            return true;
        });
        std::lock_guard<std::mutex> lock(mutex);
        listed = true;
        changed.notify_all();
    });
    auto work = [&](unsigned worker) {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return stop || next < slots.size() || listed; });
            if (stop || next == slots.size()) return;
            Slot &slot = slots[next++];
            lock.unlock();
            Output out(false, false);
            FileResult result;
            try {
                result = search(worker, slot.input, out);
            } catch (const std::exception &error) {  // a library failure while matching, or no memory
                out.Message(error.what());
                result.failed = true;
            }
            lock.lock();
            slot.out.emplace(std::move(out));
            slot.result = result;
            slot.done = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned worker = 0; worker < threads; ++worker) pool.emplace_back(work, worker);
    for (std::size_t turn = 0;; ++turn) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return (turn < slots.size() && slots[turn].done) || (listed && turn == slots.size()); });
        if (turn == slots.size()) break;
        Slot &slot = slots[turn];
        lock.unlock();
        bool goOn = commit(slot.result, *slot.out);
        lock.lock();
        slot.out.reset();
        if (!goOn) {
            stop = true;
            changed.notify_all();
            break;
        }
    }
    for (std::thread &thread : pool) thread.join();
    lister.join();
}

}  // namespace grep
