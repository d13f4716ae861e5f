// RunInOrder: the output's order is a tree of nodes, one per operand, file
// and directory, each directory's children in the order of its listing. A
// node is written once, by the worker that searched or listed it, and then
// marked ready; the committer walks the tree depth first and reads a node
// only once it is ready. A written file's output and path are let go; the
// nodes stay to the end, since a worker may still hold any directory as the
// one it takes children from.
//
// Work: a stack of directories whose children are not all taken, the latest
// listed on top. A worker takes children of its current directory through
// that directory's atomic counter; the lock is taken only to push a listed
// directory or to find another one when its own is used up, so once per
// directory and worker, not per file.
//
// Waking: the committer names the node it waits for before it sleeps; the
// worker that readies a node wakes it only when that node is the one named.
// Both sides store first and then load the other's value, all sequentially
// consistent, so at least one sees the other: the worker the name, or the
// committer the readiness, which it reads under the lock that the worker
// takes before it wakes it.
#include "file_pool.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "directory_listing.hpp"
#include "threads.hpp"

namespace grep {

namespace {

struct Node {
    Input input;
    bool isDirectory = false;
    // A directory: its parent's ignore files and its depth, then (once
    // listed) its children, of which the first nextChild are taken.
    IgnoreChain parent;
    unsigned depth = 0;
    std::unique_ptr<Node[]> children;
    std::size_t childCount = 0;
    std::atomic<std::size_t> nextChild{0};
    // A file's search, or a directory's problem: the output held for the committer.
    std::optional<Output> out;
    FileResult result;
    std::atomic<bool> ready{false};  // searched, or listed
};

class Pool {
public:
    Pool(const Options &options, const PathFilter &filter, const SearchInput &search)
        : m_options(options), m_filter(filter), m_search(search) {}

    // Makes the operands the children of the root, ready to be taken.
    void Start(const std::vector<Operand> &operands) {
        m_root.childCount = operands.size();
        m_root.children = std::make_unique<Node[]>(operands.size());
        for (std::size_t i = 0; i < operands.size(); ++i) {
            Node &child = m_root.children[i];
            child.input.path = operands[i].path;
            child.isDirectory = operands[i].isDirectory;
            child.parent = operands[i].parent;
            m_unlisted += child.isDirectory;
        }
        m_root.ready = true;
        if (m_root.childCount > 0) m_stack.push_back(&m_root);
    }

    void Work(unsigned worker) {
        Node *current = nullptr;
        while (!m_stop.load(std::memory_order_relaxed)) {
            Node *node = current ? Take(*current) : nullptr;
            if (!node) {
                if (!(current = NextDirectory())) return;
            } else if (node->isDirectory) {
                if (List(*node, worker)) current = node;  // deeper first
            } else {
                Search(*node, worker);
            }
        }
    }

    // Commits the tree in order; false when commit asked to stop.
    bool CommitAll(const CommitInput &commit) { return CommitChildren(m_root, commit); }

    void Stop() {
        MutexLock lock(m_mutex);
        m_stop = true;
        m_workAvailable.NotifyAll();
    }

private:
    static Node *Take(Node &directory) {
        std::size_t i = directory.nextChild.fetch_add(1, std::memory_order_relaxed);
        return i < directory.childCount ? &directory.children[i] : nullptr;
    }

    static bool UsedUp(const Node &directory) {
        return directory.nextChild.load(std::memory_order_relaxed) >= directory.childCount;
    }

    // A directory with children to take; null when the walk is over (or stopped).
    Node *NextDirectory() {
        MutexLock lock(m_mutex);
        for (;;) {
            while (!m_stack.empty() && UsedUp(*m_stack.back())) m_stack.pop_back();
            if (m_stop) return nullptr;
            if (!m_stack.empty()) return m_stack.back();
            if (m_unlisted == 0) return nullptr;  // every directory listed, every child taken
            ++m_waiting;
            m_workAvailable.Wait(lock);
            --m_waiting;
        }
    }

    // Lists a directory into its children; true when it has any.
    bool List(Node &directory, unsigned worker) {
        std::size_t subdirectories = 0;
        if (Listed(m_options, directory.depth)) {
            Listing listing = ListDirectory(m_filter, directory.input.path, directory.parent);
            if (!listing.problem.empty()) {
                directory.input.problem = listing.problem;
                Search(directory, worker);  // its message, in its place
            }
            directory.childCount = listing.entries.size();
            directory.children = std::make_unique<Node[]>(directory.childCount);
            for (std::size_t i = 0; i < directory.childCount; ++i) {
                Node &child = directory.children[i];
                child.input.path = std::move(listing.entries[i].path);
                child.isDirectory = listing.entries[i].isDirectory;
                child.parent = listing.chain;
                child.depth = directory.depth + 1;
                subdirectories += child.isDirectory;
            }
        }
        {
            MutexLock lock(m_mutex);
            m_unlisted = m_unlisted + subdirectories - 1;
            if (directory.childCount > 0) m_stack.push_back(&directory);
            if (m_waiting > 0 && (directory.childCount > 0 || m_unlisted == 0)) m_workAvailable.NotifyAll();
        }
        MakeReady(directory);
        return directory.childCount > 0;
    }

    // Searches a file (or writes a directory's problem) into its held output.
    void Search(Node &node, unsigned worker) {
        Output out(false, false);
        try {
            node.result = m_search(worker, node.input, out);
        } catch (const std::exception &error) {  // a library failure while matching, or no memory
            out.Message(error.what());
            node.result.failed = true;
        }
        node.out.emplace(std::move(out));
        if (!node.isDirectory) MakeReady(node);
    }

    void MakeReady(Node &node) {
        node.ready.store(true);
        if (m_awaited.load() == &node) {
            MutexLock lock(m_turnMutex);
            m_turnReady.NotifyOne();
        }
    }

    void AwaitReady(const Node &node) {
        if (node.ready.load()) return;
        MutexLock lock(m_turnMutex);
        m_awaited.store(&node);
        m_turnReady.Wait(lock, [&] { return node.ready.load(); });
        m_awaited.store(nullptr);
    }

    bool CommitChildren(Node &directory, const CommitInput &commit) {
        AwaitReady(directory);
        if (directory.out && !commit(directory.result, *directory.out)) return false;
        for (std::size_t i = 0; i < directory.childCount; ++i) {
            Node &child = directory.children[i];
            if (child.isDirectory) {
                if (!CommitChildren(child, commit)) return false;
                continue;
            }
            AwaitReady(child);
            bool goOn = commit(child.result, *child.out);
            child.out.reset();
            std::string().swap(child.input.path);
            if (!goOn) return false;
        }
        return true;
    }

    const Options &m_options;
    const PathFilter &m_filter;
    const SearchInput &m_search;
    Node m_root;

    Mutex m_mutex;  // guards the four below
    Condition m_workAvailable;
    std::vector<Node *> m_stack;
    std::size_t m_unlisted = 0;  // directories found and not yet listed
    unsigned m_waiting = 0;      // workers waiting for work
    std::atomic<bool> m_stop{false};

    Mutex m_turnMutex;
    Condition m_turnReady;
    std::atomic<const Node *> m_awaited{nullptr};
};

}  // namespace

void RunInOrder(const Options &options, const PathFilter &filter, unsigned threads, const SearchInput &search,
                const CommitInput &commit) {
    Pool pool(options, filter, search);
    pool.Start(Operands(options, filter));
    std::vector<Thread> workers;
    for (unsigned worker = 0; worker < threads; ++worker) workers.emplace_back([&pool, worker] { pool.Work(worker); });
    if (!pool.CommitAll(commit)) pool.Stop();
    for (Thread &thread : workers) thread.Join();
}

}  // namespace grep
