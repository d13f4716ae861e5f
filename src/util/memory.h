// The guarded allocator: every block of the library comes from the host's
// malloc through MemRealloc, behind an 8-byte header {magic 0x12345678,
// size}, and goes back through MemFree. Allocation failure raises
// REE_NOMEMORY; nothing here returns null for a failed request. Releasing
// never throws, so destructors stay noexcept. New<T>/Delete construct and
// destroy objects in such blocks; MemBlock<T> and Owned<T> hold one block or
// object and release it when they go.
#ifndef REGEXP_UTIL_MEMORY_H
#define REGEXP_UTIL_MEMORY_H

#include <cstddef>
#include <new>
#include <utility>

#include "util/library_state.h"

// Allocates (block null, size > 0) or releases (block set, size 0). An
// exception from the host's free is not let through: releasing goes on
// (often inside a destructor, where a second exception would end the
// process) and the failure is recorded for HostFreeFailed.
void *MemRealloc(void *block, size_t size);

// Whether a release failed since the record was last reset: the host's free
// threw, or MemFree met a block that is not one of ours. The export frames
// reset it on entry and turn it into REE_INTERNAL.
inline bool HostFreeFailed() {
    return ThisThread().hostFreeFailed;
}
inline void ResetHostFreeFailure() {
    ThisThread().hostFreeFailed = false;
}

// Allocates size bytes (0 counts as 1); never returns null.
void *MemAlloc(size_t size);

// Releases a block from MemAlloc; null does nothing. A failed check of the
// block (its magic word) is logged and stored as MemRealloc raises it, then
// recorded for HostFreeFailed instead of thrown; the block stays as it was.
void MemFree(void *block) noexcept;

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
void Delete(T *object) noexcept {
    if (object) {
        object->~T();
        MemFree(object);
    }
}

// Makes held point at replacement, then hands the old pointer to release:
// the holder lets go first, so that nothing ever points at a released block
// (a host free that throws is recorded, and the release goes on).
template <typename T, typename Release>
void ReplaceHeld(T *&held, T *replacement, Release release) {
    T *old = held;
    held = replacement;
    release(old);
}

// Holds one pointer and hands it to Release when it goes or is replaced.
// Moves pass the pointer on; copies do not exist.
template <typename T, void (*Release)(T *) noexcept>
class Owner {
public:
    Owner() = default;
    explicit Owner(T *held) : m_held(held) {}
    Owner(Owner &&other) noexcept : m_held(other.Take()) {}
    Owner &operator=(Owner &&other) noexcept {
        Reset(other.Take());
        return *this;
    }
    ~Owner() { Release(m_held); }

    T *Get() const { return m_held; }
    T *operator->() const { return m_held; }
    T &operator*() const { return *m_held; }
    T &operator[](size_t i) const { return m_held[i]; }
    explicit operator bool() const { return m_held != nullptr; }

    // Gives the pointer up without releasing it.
    T *Take() {
        T *held = m_held;
        m_held = nullptr;
        return held;
    }
    // Holds replacement; the old pointer is let go first and released after.
    void Reset(T *replacement = nullptr) { ReplaceHeld(m_held, replacement, Release); }

private:
    T *m_held = nullptr;
};

template <typename T>
void FreeBlock(T *block) noexcept {
    MemFree(const_cast<void *>(static_cast<const void *>(block)));
}

// A block from MemAlloc or MemStrDup, released with MemFree.
template <typename T>
using MemBlock = Owner<T, FreeBlock<T>>;

// An object from New, destroyed with Delete.
template <typename T>
using Owned = Owner<T, Delete<T>>;

#endif
