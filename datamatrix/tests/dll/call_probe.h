#pragma once

#include <cstdint>
#include <vector>

namespace dmtest {

// What a call through a raw function address did to the stack.
struct ProbedCall {
  std::uint32_t result;         // EAX on return
  std::uint32_t argumentBytesPopped;  // removed by the callee: 4 per argument for stdcall, 0 for cdecl
};

// Pushes the 32-bit arguments right to left, calls `function`, and measures how far the stack
// pointer moved on return. Written in assembly because a compiled call through a mistyped pointer
// restores the stack from the frame pointer and hides a convention mismatch.
ProbedCall ProbeCall(const void* function, const std::vector<std::uint32_t>& arguments);

}  // namespace dmtest
