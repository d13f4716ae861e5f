// StackDelta (stack_probe.h) in assembly, where the stack pointer is in view.
// ESI keeps the stack pointer from before the two argument pushes; it is
// callee-saved, so it survives the call whatever convention the callee uses.
#include "stack_probe.h"

#if defined(REGEXP_HAVE_STACK_PROBE)
__asm__(
    ".text\n"
    ".globl regexp_stack_delta\n"
    "regexp_stack_delta:\n"
    "    pushl %esi\n"
    "    movl %esp, %esi\n"       // 4(%esi) return address, 8 function, 12 a, 16 b
    "    pushl 16(%esi)\n"        // b
    "    pushl 12(%esi)\n"        // a
    "    call *8(%esi)\n"
    "    movl %esp, %eax\n"       // cdecl: %esi - 8; stdcall with n arguments: %esi - 8 + 4n
    "    subl %esi, %eax\n"
    "    addl $8, %eax\n"
    "    movl %esi, %esp\n"
    "    popl %esi\n"
    "    ret\n");
#endif
