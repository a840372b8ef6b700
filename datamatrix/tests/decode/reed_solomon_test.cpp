#include "decode/reed_solomon.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>
#include <vector>

#include "decode/galois_field.h"

namespace dmreader {
namespace {

// "123456" in a 10x10 symbol: three data and five error codewords, as the standard's worked
// example and dmtxwrite give them.
const std::vector<std::int32_t> kValid10x10 = {142, 164, 186, 114, 25, 5, 88, 102};

TEST(GaloisFieldTest, ExponentAndLogarithmAreInverse) {
  std::set<int> seen;
  for (int i = 0; i < 255; ++i) {
    const std::uint8_t value = gf256::kTables.exp[i];
    EXPECT_EQ(gf256::kTables.log[value], i);
    seen.insert(value);
  }
  EXPECT_EQ(seen.size(), 255u);  // 2 generates the whole multiplicative group
  EXPECT_EQ(gf256::kTables.exp[8], 0x2D);  // 2^8 reduced by 0x12D
  for (int a = 1; a < 256; ++a) {
    EXPECT_EQ(gf256::Divide(gf256::Multiply(static_cast<std::uint8_t>(a), 0x53), 0x53), a);
  }
}

struct ErrorCase {
  const char* name;
  std::vector<int> positions;  // block indices to damage
  int expected;                // corrected count, or -1
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ReedSolomon10x10Test : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReedSolomon10x10Test, CorrectsWithinCapacityAndRejectsBeyond) {
  std::vector<std::int32_t> block = kValid10x10;
  for (std::size_t i = 0; i < GetParam().positions.size(); ++i) {
    block[GetParam().positions[i]] ^= 0x5A + static_cast<int>(i) * 17;
  }
  const std::vector<std::int32_t> damaged = block;
  const int result = ReedSolomonCorrect(5, block.data(), static_cast<int>(block.size()));
  EXPECT_EQ(result, GetParam().expected);
  EXPECT_EQ(block, result < 0 ? damaged : kValid10x10);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, ReedSolomon10x10Test,
    ::testing::Values(ErrorCase{"NoError", {}, 0}, ErrorCase{"FirstCodeword", {0}, 1},
                      ErrorCase{"LastCodewordDegreeZero", {7}, 1},
                      ErrorCase{"TwoErrors", {2, 5}, 2},
                      ErrorCase{"ThreeErrors", {0, 3, 6}, -1},
                      ErrorCase{"FourErrors", {0, 1, 2, 3}, -1}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Adds e(x) = sum of coefficients[i] x^(degree) into the block (degree 0 is the last codeword).
void AddPolynomial(std::vector<std::int32_t>& block, const std::vector<std::uint8_t>& coefficients) {
  const std::size_t n = block.size();
  for (std::size_t degree = 0; degree < coefficients.size(); ++degree) {
    block[n - 1 - degree] ^= coefficients[degree];
  }
}

// (x + 2)(x + 4)(x + 8)(x + 16), low degree first: vanishes at 2^1..2^4, so S1..S4 are 0 and
// only the fifth syndrome of a k = 5 block sees the damage.
std::vector<std::uint8_t> RootsOneToFour() {
  std::vector<std::uint8_t> poly = {1};
  for (int i = 1; i <= 4; ++i) {
    std::vector<std::uint8_t> next(poly.size() + 1, 0);
    for (std::size_t d = 0; d < poly.size(); ++d) {
      next[d + 1] ^= poly[d];
      next[d] ^= gf256::Multiply(poly[d], gf256::PowerOfTwo(i));
    }
    poly = next;
  }
  return poly;
}

TEST(ReedSolomonTest, DamageSeenOnlyByTheUnusedOddSyndromeIsUncorrectable) {
  std::vector<std::int32_t> block = kValid10x10;
  AddPolynomial(block, RootsOneToFour());
  const std::vector<std::int32_t> damaged = block;
  EXPECT_EQ(ReedSolomonCorrect(5, block.data(), 8), -1);
  EXPECT_EQ(block, damaged);
}

TEST(ReedSolomonTest, SkippedEliminationColumnIsUncorrectable) {
  // (x + 2)(x + 4) = x^2 + 6x + 8 makes S1 = S2 = 0 while S3 is not: the first column of the
  // syndrome matrix has no pivot and back substitution meets a zero diagonal.
  std::vector<std::int32_t> block = kValid10x10;
  AddPolynomial(block, {8, 6, 1});
  const std::vector<std::int32_t> damaged = block;
  EXPECT_EQ(ReedSolomonCorrect(5, block.data(), 8), -1);
  EXPECT_EQ(block, damaged);
}

TEST(ReedSolomonTest, CorrectionsOnSeveralThreadsDoNotDisturbEachOther) {
  // Each thread repairs its own damage pattern; a shared work area would mix their systems.
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 300; ++round) {
        std::vector<std::int32_t> block = kValid10x10;
        block[static_cast<std::size_t>((t + round) % 8)] ^= 1 + t;
        block[static_cast<std::size_t>((t + round + 3) % 8)] ^= 0x80 >> t;
        if (ReedSolomonCorrect(5, block.data(), 8) != 2 || block != kValid10x10) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(ReedSolomonTest, RejectsImpossibleBlockShapes) {
  std::vector<std::int32_t> block = kValid10x10;
  EXPECT_EQ(ReedSolomonCorrect(0, block.data(), 8), -1);
  EXPECT_EQ(ReedSolomonCorrect(8, block.data(), 8), -1);
  EXPECT_EQ(ReedSolomonCorrect(5, block.data(), 0), -1);
  EXPECT_EQ(ReedSolomonCorrect(5, nullptr, 8), -1);
  EXPECT_EQ(block, kValid10x10);
}

}  // namespace
}  // namespace dmreader
