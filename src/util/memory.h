// The guarded allocator: every block of the library comes from the host's
// malloc through MemRealloc, behind an 8-byte header {magic 0x12345678,
// size}, and goes back through MemFree. Allocation failure raises
// REE_NOMEMORY; nothing here returns null for a failed request.
// New<T>/Delete construct and destroy objects in such blocks.
#ifndef REGEXP_UTIL_MEMORY_H
#define REGEXP_UTIL_MEMORY_H

#include <cstddef>
#include <new>
#include <utility>

// Allocates (block null, size > 0) or releases (block set, size 0). An
// exception from the host's free is not let through: releasing goes on
// (often inside a destructor, where a second exception would end the
// process) and the failure is recorded for HostFreeFailed.
void *MemRealloc(void *block, size_t size);

// Whether the host's free threw since the record was last reset. The
// export frames reset it on entry and turn it into REE_INTERNAL.
bool HostFreeFailed();
void ResetHostFreeFailure();

// Allocates size bytes (0 counts as 1); never returns null.
void *MemAlloc(size_t size);

// Releases a block from MemAlloc; null does nothing.
void MemFree(void *block);

// Copies a NUL-terminated 16-bit string into a new block.
char16_t *MemStrDup(const char16_t *string);
// The same for a string whose length (NUL not counted) is known.
char16_t *MemStrDup(const char16_t *string, size_t length);

// Constructs a T in a block of its own; the block goes back if T's
// constructor throws.
template <typename T, typename... Args>
T *New(Args &&...args) {
    void *block = MemAlloc(sizeof(T));
    try {
        return new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        MemFree(block);
        throw;
    }
}

// Destroys an object made by New (through its virtual destructor, if any)
// and releases its block. Null does nothing.
template <typename T>
void Delete(T *object) {
    if (object) {
        object->~T();
        MemFree(object);
    }
}

#endif
