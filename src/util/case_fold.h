// The session's remembered case fold. Between RE_Init and RE_Close the
// host's foldcase is taken as a pure function of its 16-bit argument (only
// the low 16 bits of its answer count), so each answer is asked for once
// and kept: in blocks of 256 characters, each filled at the first question
// about one of its characters, under Ignore Case only. A thread claims a
// block before it fills it, and threads that need the same block meanwhile
// wait for it, so foldcase is asked once a character whatever the threads;
// a block is published when it is complete (release/acquire, so no reader
// sees a block before its contents), and a failed allocation or a throwing
// foldcase gives the claim back with nothing half filled. RE_Close releases
// every block and starts a new generation, by which the handles' folded
// data tell that they are stale.
#ifndef REGEXP_UTIL_CASE_FOLD_H
#define REGEXP_UTIL_CASE_FOLD_H

#include <atomic>
#include <cstdint>

class CCaseFold {
public:
    static constexpr uint32_t kBlock = 256;

    // The low 16 bits of foldcase(c); may raise REE_NOMEMORY.
    char16_t operator()(char16_t c) {
        const char16_t *block = m_blocks[c / kBlock].load(std::memory_order_acquire);
        return block && block != Claimed() ? block[c % kBlock] : FillBlock(c / kBlock)[c % kBlock];
    }
    // The characters (the first three) whose fold is that of c, and how
    // many there are in all. Asks for the fold of every character.
    struct Preimage {
        char16_t chars[3];
        uint32_t count;
    };
    Preimage PreimageOf(char16_t c);

    // Frees every block; the next generation begins. Only while no other
    // call runs.
    void Release();
    uint32_t Generation() const { return m_generation; }

private:
    // The value of a block that a thread is filling.
    static char16_t *Claimed();
    // The block, filled by this thread or by the one that claimed it first.
    const char16_t *FillBlock(uint32_t index);

    std::atomic<char16_t *> m_blocks[65536 / kBlock] = {};
    uint32_t m_generation = 1;
};

// The fold of the installed callbacks.
extern CCaseFold caseFold;

#endif
