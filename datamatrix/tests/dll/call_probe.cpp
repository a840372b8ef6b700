#include "call_probe.h"

#if !defined(__i386__)
#error "the call probe measures the 32-bit x86 calling conventions"
#endif

extern "C" std::uint32_t dm_probe_call(const void* function, std::uint32_t count,
                                       const std::uint32_t* arguments,
                                       std::uint32_t* result) __asm__("dm_probe_call");

// cdecl: returns the bytes the callee popped; ESI, EDI and EBX are callee-saved in both
// conventions, so they carry the stack marks across the call. The stack is 16-byte aligned at the
// call, as compiled callers leave it.
__asm__(R"(
    .text
    .globl dm_probe_call
dm_probe_call:
    pushl %ebp
    movl  %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl  %esp, %edi
    movl  12(%ebp), %ecx
    movl  16(%ebp), %edx
    leal  (,%ecx,4), %eax
    subl  %eax, %esp
    andl  $-16, %esp
    addl  %eax, %esp
1:
    testl %ecx, %ecx
    jz    2f
    decl  %ecx
    pushl (%edx,%ecx,4)
    jmp   1b
2:
    movl  %esp, %esi
    call  *8(%ebp)
    movl  20(%ebp), %ecx
    movl  %eax, (%ecx)
    movl  %esp, %eax
    subl  %esi, %eax
    movl  %edi, %esp
    popl  %ebx
    popl  %edi
    popl  %esi
    popl  %ebp
    ret
)");

namespace dmtest {

ProbedCall ProbeCall(const void* function, const std::vector<std::uint32_t>& arguments) {
  ProbedCall call{};
  call.argumentBytesPopped = dm_probe_call(function, static_cast<std::uint32_t>(arguments.size()),
                                           arguments.data(), &call.result);
  return call;
}

}  // namespace dmtest
