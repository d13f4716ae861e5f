// 16-bit string helpers; see wstr.h.
#include "util/wstr.h"

#include <cstring>

size_t WStrLen(const char16_t *s) {
    const char16_t *p = s;
    while (*p)
        ++p;
    return static_cast<size_t>(p - s);
}

void WStrCopy(char16_t *to, const char16_t *from, size_t count) {
    if (count > 0)
        std::memcpy(to, from, count * sizeof(char16_t));
}

const char16_t *WStrChr(const char16_t *s, char16_t c) {
    for (;; ++s) {
        if (*s == c)
            return s;
        if (!*s)
            return nullptr;
    }
}

int WStrNCmp(const char16_t *a, const char16_t *b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
        if (!a[i])
            return 0;
    }
    return 0;
}
