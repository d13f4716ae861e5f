// The remembered case fold; see case_fold.h.
#include "util/case_fold.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/library_state.h"
#include "util/memory.h"

// Each slot of m_blocks goes from null to the Claimed() mark to a filled block, and back to null
// when filling fails or Release runs; operator() answers from filled slots and leaves the other
// two states to FillBlock.
CCaseFold caseFold;

namespace {

// A hint to the processor that this thread waits for another.
inline void PauseWaiting() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

}  // namespace

char16_t *CCaseFold::Claimed() {
    // Only the address matters: it differs from null and from any allocated block, and the element
    // is never read.
    static char16_t claimed[1];
    return claimed;
}

const char16_t *CCaseFold::FillBlock(uint32_t index) {
    std::atomic<char16_t *> &slot = m_blocks[index];
    // A weak exchange may fail although the slot is null; seen then stays null and the loop tries
    // again.
    for (char16_t *seen = nullptr;
         !slot.compare_exchange_weak(seen, Claimed(), std::memory_order_acq_rel, std::memory_order_acquire);
         seen = nullptr) {
        if (seen && seen != Claimed())
            return seen;  // filled by the thread that claimed it
        PauseWaiting();
    }
    char16_t *block = nullptr;
    try {
        block = static_cast<char16_t *>(MemAlloc(kBlock * sizeof(char16_t)));
        for (uint32_t i = 0; i < kBlock; ++i)
            block[i] = static_cast<char16_t>(callbacks.foldcase(index * kBlock + i) & 0xFFFF);
    } catch (...) {
        MemFree(block);
        slot.store(nullptr, std::memory_order_release);  // another thread may try
        throw;
    }
    slot.store(block, std::memory_order_release);
    return block;
}

CCaseFold::Preimage CCaseFold::PreimageOf(char16_t c) {
    Preimage found = {{0, 0, 0}, 0};
    const char16_t folded = (*this)(c);
    for (uint32_t d = 0; d <= 0xFFFF; ++d)
        if ((*this)(char16_t(d)) == folded && found.count++ < 3)
            found.chars[found.count - 1] = char16_t(d);
    return found;
}

void CCaseFold::Release() {
    ++m_generation;
    for (std::atomic<char16_t *> &block : m_blocks)
        MemFree(block.exchange(nullptr, std::memory_order_relaxed));
}
