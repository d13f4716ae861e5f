// A growable array of trivially copyable elements in one guarded block,
// doubling its capacity as it fills from kFirstCapacity. Growth raises
// REE_NOMEMORY like every allocation; the elements stay as they were when it
// fails.
#ifndef REGEXP_UTIL_GROW_ARRAY_H
#define REGEXP_UTIL_GROW_ARRAY_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "util/diagnostics.h"
#include "util/memory.h"

template <typename T, size_t kFirstCapacity = 16>
class GrowArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memcpy");

public:
    GrowArray() = default;
    GrowArray(const GrowArray &) = delete;
    GrowArray &operator=(const GrowArray &) = delete;
    ~GrowArray() { MemFree(m_items); }

    size_t Size() const { return m_size; }
    // The first element; null while nothing was ever stored, so that an empty
    // array yields an empty range without touching an element.
    T *Data() { return m_items; }
    const T *Data() const { return m_items; }
    T &operator[](size_t i) { return m_items[i]; }
    const T &operator[](size_t i) const { return m_items[i]; }

    // Makes room for count more elements at the end; returns the first.
    T *Extend(size_t count) {
        if (count > m_capacity - m_size)
            Reserve(m_size + count);
        T *added = m_items + m_size;
        m_size += count;
        return added;
    }
    // Makes room for count more elements without adding them, so that the
    // next Extend of up to count cannot fail.
    void MakeRoom(size_t count) {
        if (count > m_capacity - m_size)
            Reserve(m_size + count);
    }
    void Push(const T &item) { *Extend(1) = item; }
    T Pop() { return m_items[--m_size]; }
    // Keeps the first count elements (count at most the size).
    void Truncate(size_t count) { m_size = count; }
    void Clear() { m_size = 0; }
    void Swap(GrowArray &other) {
        T *items = m_items;
        size_t size = m_size, capacity = m_capacity;
        m_items = other.m_items, m_size = other.m_size, m_capacity = other.m_capacity;
        other.m_items = items, other.m_size = size, other.m_capacity = capacity;
    }

private:
    void Reserve(size_t wanted) {
        size_t capacity = m_capacity ? m_capacity : kFirstCapacity;
        while (capacity < wanted) {
            if (capacity > SIZE_MAX / 2 / sizeof(T))
                RaiseInternal(REE_NOMEMORY, kNoMemoryMessage);
            capacity *= 2;
        }
        T *grown = static_cast<T *>(MemAlloc(capacity * sizeof(T)));
        if (m_size > 0)
            std::memcpy(grown, m_items, m_size * sizeof(T));
        MemFree(m_items);
        m_items = grown;
        m_capacity = capacity;
    }

    T *m_items = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

#endif
