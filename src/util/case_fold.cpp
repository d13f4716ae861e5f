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
    m_blocks[index] = block;
    return block;
}

void CCaseFold::Release() {
    ++m_generation;
    for (char16_t *&block : m_blocks) {
        char16_t *released = block;
        block = nullptr;
        MemFree(released);
    }
}
