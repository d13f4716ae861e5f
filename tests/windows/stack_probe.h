// Checks the calling convention of a 32-bit x86 function from the outside:
// StackDelta calls function(a, b) and returns how many bytes the callee took
// off the stack on its return. A cdecl function leaves its arguments to the
// caller (0); a stdcall one removes 4 bytes per argument. Passing two
// arguments to a function that takes fewer is harmless under cdecl.
#ifndef REGEXP_TESTS_WINDOWS_STACK_PROBE_H
#define REGEXP_TESTS_WINDOWS_STACK_PROBE_H

#if defined(__i386__)
#define REGEXP_HAVE_STACK_PROBE 1
extern "C" int StackDelta(const void *function, const void *a, const void *b)
    __asm__("regexp_stack_delta");
#endif

#endif
