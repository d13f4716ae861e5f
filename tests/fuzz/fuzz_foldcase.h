// The host foldcase mappings the fuzz targets choose from by two bits of
// their input: ASCII lower-casing; none; lower-casing with garbage in the
// upper 16 bits of the result, which the library must ignore; and an odd
// host that folds every page of 256 characters onto the first, so that
// U+0100 folds to the value of NUL.
#ifndef REGEXP_TESTS_FUZZ_FUZZ_FOLDCASE_H
#define REGEXP_TESTS_FUZZ_FUZZ_FOLDCASE_H

#include <cstdint>

using FoldMapping = uint32_t (*)(uint32_t);

inline FoldMapping FuzzFoldcase(unsigned choice) {
    static const FoldMapping mappings[4] = {
        [](uint32_t c) -> uint32_t { return c >= 'A' && c <= 'Z' ? c + 32 : c; },
        [](uint32_t c) -> uint32_t { return c; },
        [](uint32_t c) -> uint32_t { return (c >= 'A' && c <= 'Z' ? c + 32 : c) | 0xABCD0000u; },
        [](uint32_t c) -> uint32_t { return c & 0xFF; },
    };
    return mappings[choice & 3];
}

#endif
