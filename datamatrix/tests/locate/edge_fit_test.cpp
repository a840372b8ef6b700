#include "locate/edge_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace dmreader {
namespace {

std::vector<std::uint32_t> Profile(int size, std::uint32_t (*value)(int)) {
  std::vector<std::uint32_t> profile;
  for (int k = 0; k < size; ++k) profile.push_back(value(k));
  return profile;
}

TEST(EdgeFitTest, StraightProfileIsOnePieceWithAnExactLine) {
  const auto profile = Profile(100, [](int k) { return static_cast<std::uint32_t>(20 + k / 4); });
  EXPECT_EQ(SplitIntoStraightPieces(profile), (std::vector<int>{0, 99}));
  const ProfileLine line = FitEdge(profile);
  EXPECT_EQ(line.start, 0);
  EXPECT_EQ(line.end, 99);
  EXPECT_DOUBLE_EQ(line.length, 100);

  const auto flat = Profile(100, [](int) { return 7u; });
  const ProfileLine flatLine = FitEdge(flat);
  EXPECT_DOUBLE_EQ(flatLine.slope, 0);
  EXPECT_DOUBLE_EQ(flatLine.intercept, 7);
  EXPECT_DOUBLE_EQ(flatLine.length, 100);
}

TEST(EdgeFitTest, StopsGrowingAtABend) {
  const auto profile =
      Profile(100, [](int k) { return static_cast<std::uint32_t>(k < 60 ? 10 : 10 + 2 * (k - 59)); });
  EXPECT_EQ(SplitIntoStraightPieces(profile), (std::vector<int>{0, 59, 99}));
  const ProfileLine line = FitEdge(profile);
  EXPECT_EQ(line.start, 0);
  EXPECT_EQ(line.end, 59);
  EXPECT_DOUBLE_EQ(line.ValueAt(0), 10);
  EXPECT_DOUBLE_EQ(line.ValueAt(59), 10);
  EXPECT_DOUBLE_EQ(line.length, 61);
}

TEST(EdgeFitTest, GrowsOverPiecesOfNearlyTheSameSlope) {
  // A notch in the middle of a straight edge splits it, but both sides lie on one line, so the
  // edge grows back over the notch; the bend at the far end stops it.
  auto value = [](int k) -> std::uint32_t {
    if (k >= 40 && k <= 42) return 13;  // notch of three pixels
    if (k > 80) return 10 + 3 * (k - 80);
    return 10;
  };
  std::vector<std::uint32_t> profile;
  for (int k = 0; k < 100; ++k) profile.push_back(value(k));
  const ProfileLine line = FitEdge(profile);
  EXPECT_EQ(line.start, 0);
  EXPECT_GE(line.end, 79);
  EXPECT_LE(line.end, 81);
  EXPECT_NEAR(line.ValueAt(10), 10, 0.6);
}

TEST(EdgeFitTest, SmallWobbleDoesNotSplit) {
  // Two-pixel steps (a timing border at two pixels per module) stay within the split distance.
  const auto profile = Profile(60, [](int k) { return static_cast<std::uint32_t>(k % 4 < 2 ? 5 : 7); });
  EXPECT_EQ(SplitIntoStraightPieces(profile), (std::vector<int>{0, 59}));
}

}  // namespace
}  // namespace dmreader
