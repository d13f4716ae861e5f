// The remembered case fold; see case_fold.h.
#include "util/case_fold.h"

#include "util/library_state.h"
#include "util/memory.h"

CCaseFold caseFold;

const char16_t *CCaseFold::FillBlock(uint32_t index) {
    char16_t *block = static_cast<char16_t *>(MemAlloc(kBlock * sizeof(char16_t)));
    try {
        for (uint32_t i = 0; i < kBlock; ++i)
            block[i] = static_cast<char16_t>(callbacks.foldcase(index * kBlock + i) & 0xFFFF);
    } catch (...) {
        MemFree(block);
        throw;
    }
    char16_t *published = nullptr;
    if (m_blocks[index].compare_exchange_strong(published, block, std::memory_order_acq_rel,
                                                std::memory_order_acquire))
        return block;
    MemFree(block);
    return published;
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
