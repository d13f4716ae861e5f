// The instruction sets of the text scans and which of them this processor
// runs. SSE2 is the build's baseline wherever the compiler targets it (every
// x86-64 build, and the 32-bit Windows build with -msse2); the wider sets are
// compiled into functions of their own (REGEXP_TARGET_SSSE3 and _AVX2) and
// chosen at run time. Tested in tests/prefilter, which runs every scan the
// processor has.
#ifndef REGEXP_UTIL_CPU_FEATURES_H
#define REGEXP_UTIL_CPU_FEATURES_H

#include <cstdint>

// The sets, each a superset of the ones before it.
enum class Isa : uint8_t { SCALAR, SSE2, SSSE3, AVX2 };

// Whether code of that set is compiled in and runs on this processor.
bool CpuRuns(Isa isa);

// The widest set of those; known after the first call.
Isa WidestIsa();

// x86 builds with SSE2 and GCC or Clang compile the wider scans under these
// attributes; elsewhere only the scalar code (and SSE2 where it is the
// baseline) exists.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define REGEXP_X86_DISPATCH 1
#define REGEXP_TARGET_SSSE3 __attribute__((target("ssse3")))
#define REGEXP_TARGET_AVX2 __attribute__((target("avx2")))
#endif

#endif
