// Host callbacks of the benchmarks (see regexp_host.h). Each block carries
// its size in a header of one max_align_t, so that free can subtract it and
// the block after the header keeps malloc's alignment.
#include "regexp_host.h"

#include <cstdlib>
#include <stdexcept>

#include "regexp.h"
#include "regexp_casefold.hpp"

namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(std::size_t), "the header holds the block's size");

std::size_t heldBytes = 0;

void RE_CALL Reserved() {}
uint32_t RE_CALL TableFold(uint32_t c) { return regexp::fold_case(static_cast<std::uint16_t>(c)); }

void* RE_CALL CountingMalloc(size_t size) {
    auto* base = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!base) return nullptr;
    *reinterpret_cast<std::size_t*>(base) = size;
    heldBytes += size;
    return base + kHeader;
}

void RE_CALL CountingFree(void* block) {
    if (!block) return;
    unsigned char* base = static_cast<unsigned char*>(block) - kHeader;
    heldBytes -= *reinterpret_cast<std::size_t*>(base);
    std::free(base);
}

}  // namespace

void InitRegexpHost() {
    static const bool done = [] {
        static const RE_CALLBACKS callbacks = {nullptr,  CountingMalloc, CountingFree, Reserved,
                                               Reserved, Reserved,       TableFold, nullptr};
        if (RE_Init(&callbacks) != REE_OK) throw std::runtime_error("RE_Init failed");
        return true;
    }();
    (void)done;
}

std::size_t HeldBytes() { return heldBytes; }
