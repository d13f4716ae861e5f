// The guarded allocator; see memory.h. The header travels with each block,
// so the allocator keeps no state of its own. Tested in tests/frame.
#include "util/memory.h"

#include <cstdint>

#include "util/diagnostics.h"
#include "util/library_state.h"
#include "util/wstr.h"

namespace {

const uint32_t magic = 0x12345678;

struct BlockHeader {
    uint32_t magic;
    uint32_t size;
};
static_assert(sizeof(BlockHeader) == 8, "the block header is 8 bytes");

}  // namespace

void *MemRealloc(void *block, size_t size) {
    RE_CHECK(callbacks.malloc != 0);
    RE_CHECK(callbacks.free != 0);
    if (!block) {
        RE_CHECK(size != 0);
        // A size whose header does not fit the size type or the 32-bit size
        // field is refused like a failed allocation, before malloc is asked.
        if (size > UINT32_MAX || size > SIZE_MAX - sizeof(BlockHeader))
            RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
        auto *header = static_cast<BlockHeader *>(callbacks.malloc(size + sizeof(BlockHeader)));
        if (!header)
            RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
        header->size = static_cast<uint32_t>(size);
        header->magic = magic;
        return header + 1;
    }
    uint32_t *p1 = reinterpret_cast<uint32_t *>(static_cast<BlockHeader *>(block) - 1);
    RE_CHECK(p1[0] == magic);
    p1[0] = 0;
    try {
        callbacks.free(p1);
    } catch (...) {
        ThisThread().hostFreeFailed = true;
    }
    return nullptr;
}

void *MemAlloc(size_t size) {
    return MemRealloc(nullptr, size ? size : 1);
}

void MemFree(void *block) noexcept {
    if (!block)
        return;
    try {
        MemRealloc(block, 0);
    } catch (...) {
        ThisThread().hostFreeFailed = true;
    }
}

char16_t *MemStrDup(const char16_t *string) {
    return MemStrDup(string, WStrLen(string));
}

char16_t *MemStrDup(const char16_t *string, size_t length) {
    size_t count = length + 1;
    if (count > SIZE_MAX / sizeof(char16_t))
        RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
    auto *copy = static_cast<char16_t *>(MemRealloc(nullptr, count * sizeof(char16_t)));
    WStrCopy(copy, string, length);
    copy[length] = 0;
    return copy;
}
