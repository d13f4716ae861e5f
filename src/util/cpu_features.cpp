// Which instruction sets the processor runs; see cpu_features.h. The answer
// is asked for once and kept (a static initialised on first use, thread-safe).
#include "util/cpu_features.h"

namespace {

Isa Detect() {
#if defined(REGEXP_X86_DISPATCH)
    __builtin_cpu_init();
    // The check of AVX2 includes the operating system's saving of the wide
    // registers.
    if (__builtin_cpu_supports("avx2"))
        return Isa::AVX2;
    if (__builtin_cpu_supports("ssse3"))
        return Isa::SSSE3;
    return Isa::SSE2;
#elif defined(__SSE2__)
    return Isa::SSE2;
#else
    return Isa::SCALAR;
#endif
}

}  // namespace

Isa WidestIsa() {
    static const Isa widest = Detect();
    return widest;
}

bool CpuRuns(Isa isa) {
    return isa <= WidestIsa();
}
