#pragma once

#include <array>
#include <cstdint>

namespace dmreader::gf256 {

// GF(256) of ECC200: prime polynomial x^8 + x^5 + x^3 + x^2 + 1 (0x12D), generator element 2.
// The tables are computed at compile time, so they exist once per process, need no
// initialisation at run time and can be read from any number of threads at once.
struct Tables {
  // exp[i] = 2^i for i = 0..254, repeated once so that exp[a + b] needs no reduction.
  std::array<std::uint8_t, 512> exp{};
  // log[exp[i]] = i; log[0] is never read (callers test for 0 first).
  std::array<std::uint8_t, 256> log{};
};

constexpr Tables BuildTables() {
  Tables tables;
  int value = 1;
  for (int i = 0; i < 255; ++i) {
    tables.exp[i] = static_cast<std::uint8_t>(value);
    tables.exp[i + 255] = static_cast<std::uint8_t>(value);
    tables.log[value] = static_cast<std::uint8_t>(i);
    value <<= 1;
    if (value > 255) value ^= 0x12D;
  }
  tables.exp[510] = tables.exp[0];
  tables.exp[511] = tables.exp[1];
  return tables;
}

inline constexpr Tables kTables = BuildTables();

constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
  if (a == 0 || b == 0) return 0;
  return kTables.exp[kTables.log[a] + kTables.log[b]];
}

// Division by 0 has no value; callers check the divisor first.
constexpr std::uint8_t Divide(std::uint8_t a, std::uint8_t b) {
  if (a == 0) return 0;
  return kTables.exp[kTables.log[a] + 255 - kTables.log[b]];
}

// 2^e for any e >= 0 (the multiplicative group has order 255).
constexpr std::uint8_t PowerOfTwo(int e) { return kTables.exp[e % 255]; }

}  // namespace dmreader::gf256
