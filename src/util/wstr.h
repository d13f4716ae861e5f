// String helpers on 16-bit characters, used wherever the platform's
// wchar_t is not 16 bits wide (and so everywhere, for one code path).
// All strings are NUL-terminated arrays of char16_t.
#ifndef REGEXP_UTIL_WSTR_H
#define REGEXP_UTIL_WSTR_H

#include <cstddef>

// Number of characters before the NUL; eight at a time where the processor
// has SSE2 (texts are long, so this is a pass of its own).
size_t WStrLen(const char16_t *s);

// Copies count characters (the caller includes the NUL when it wants one).
void WStrCopy(char16_t *to, const char16_t *from, size_t count);

// First occurrence of c in s, the terminating NUL included (as wcschr).
const char16_t *WStrChr(const char16_t *s, char16_t c);

// The first c in [from, end), or end. Runs on the C library's memchr over
// the bytes, which is far faster than a loop over the characters.
const char16_t *WStrFind(const char16_t *from, const char16_t *end, char16_t c);

// Compares at most n characters, stopping at a NUL (as wcsncmp).
int WStrNCmp(const char16_t *a, const char16_t *b, size_t n);

#endif
