#include "locate/symbol_locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "locate/candidate_search.h"
#include "locate/test_bitmap.h"

namespace dmreader {
namespace {

using testing::TestBitmap;

constexpr int kModules = 12;
constexpr int kPixelsPerModule = 4;
constexpr int kMargin = 8;

// A square module grid with the solid L on the left and bottom, timing on top and right, and a
// fixed scatter of data modules; quarterTurns turns it clockwise as seen in the picture.
std::vector<std::vector<bool>> SymbolGrid(int quarterTurns) {
  std::vector<std::vector<bool>> grid(kModules, std::vector<bool>(kModules, false));
  for (int r = 0; r < kModules; ++r) {
    for (int c = 0; c < kModules; ++c) {
      if (c == 0 || r == kModules - 1) {
        grid[r][c] = true;
      } else if (r == 0) {
        grid[r][c] = c % 2 == 0;
      } else if (c == kModules - 1) {
        grid[r][c] = (kModules - 1 - r) % 2 == 0;
      } else {
        grid[r][c] = (r * 7 + c * 3) % 5 < 2;
      }
    }
  }
  for (int t = 0; t < quarterTurns; ++t) {
    std::vector<std::vector<bool>> turned(kModules, std::vector<bool>(kModules, false));
    for (int r = 0; r < kModules; ++r)
      for (int c = 0; c < kModules; ++c) turned[r][c] = grid[kModules - 1 - c][r];
    grid = turned;
  }
  return grid;
}

// Module-space point (x, y) of the upright symbol after quarterTurns clockwise turns.
Point TurnModulePoint(Point p, int quarterTurns) {
  for (int t = 0; t < quarterTurns; ++t) p = {kModules - p.y, p.x};
  return p;
}

TEST(SymbolLocatorTest, NumbersCornersClockwiseFromTheLCornerInEveryOrientation) {
  struct Case {
    int quarterTurns;
    int hypothesis;
    std::uint8_t orientationCase;
  };
  // Upright (L at bottom-left), then L at top-left, top-right and bottom-right.
  const std::vector<Case> cases = {{0, 1, 1}, {1, 0, 2}, {2, 2, 3}, {3, 3, 0}};
  // The upright symbol's corners 1..4: top-left, top-right, bottom-right, bottom-left.
  const Point upright[4] = {{0, 0}, {kModules, 0}, {kModules, kModules}, {0, kModules}};
  for (const Case& c : cases) {
    const auto grid = SymbolGrid(c.quarterTurns);
    const std::uint32_t side = kModules * kPixelsPerModule + 2 * kMargin;
    TestBitmap bitmap(side, side);
    for (int r = 0; r < kModules; ++r)
      for (int m = 0; m < kModules; ++m)
        if (grid[r][m])
          bitmap.FillRect(kMargin + m * kPixelsPerModule, kMargin + r * kPixelsPerModule,
                          kMargin + (m + 1) * kPixelsPerModule - 1,
                          kMargin + (r + 1) * kPixelsPerModule - 1);
    CandidateSearch search;
    ASSERT_EQ(search.Find(bitmap.plane(), {0, 0, side - 1, side - 1}), 0);
    ASSERT_EQ(search.count(), 1) << "turns " << c.quarterTurns;

    LocatedSymbol symbol;
    ASSERT_EQ(LocateSymbol(*search.head(), c.hypothesis, symbol), 0) << "turns " << c.quarterTurns;
    EXPECT_EQ(symbol.orientationCase, c.orientationCase) << "turns " << c.quarterTurns;
    const Point found[4] = {symbol.corner1, symbol.corner2, symbol.corner3, symbol.corner4};
    for (int k = 0; k < 4; ++k) {
      const Point module = TurnModulePoint(upright[k], c.quarterTurns);
      const double x = kMargin + module.x * kPixelsPerModule;
      const double y = kMargin + module.y * kPixelsPerModule;
      EXPECT_LE(std::hypot(found[k].x - x, found[k].y - y), kPixelsPerModule)
          << "turns " << c.quarterTurns << " corner " << k + 1 << " at " << found[k].x << ","
          << found[k].y << " expected near " << x << "," << y;
    }
    EXPECT_EQ(symbol.lCornerX, symbol.corner4.x);
    EXPECT_EQ(symbol.lCornerY, symbol.corner4.y);
  }
}

TEST(SymbolLocatorTest, RejectsAnLCornerFarFromTheEdgeEnds) {
  // Two straight edges of 60 samples whose far pieces bend away; the corner lies `gap` pixels
  // beyond the end of each straight piece. Lengths 61 + 61 give a tolerance of 12.2 pixels.
  for (const auto& [gap, accepted] : {std::pair{10u, true}, std::pair{15u, false}}) {
    Candidate candidate;
    candidate.right = candidate.bottom = 59 + gap;
    candidate.leftProfile.assign(60, 0);
    candidate.leftProfile.resize(60 + gap, 30);
    candidate.rightProfile.assign(60 + gap, 59 + gap);
    candidate.bottomProfile.assign(gap, 30);
    candidate.bottomProfile.resize(60 + gap, 59 + gap);
    candidate.topProfile.assign(60 + gap, 0);
    LocatedSymbol symbol;
    EXPECT_EQ(LocateSymbol(candidate, 1, symbol) == 0, accepted) << "gap " << gap;
    EXPECT_DOUBLE_EQ(symbol.lCornerX, 0) << "gap " << gap;
    EXPECT_DOUBLE_EQ(symbol.lCornerY, 59 + gap) << "gap " << gap;
  }
}

TEST(SymbolLocatorTest, RejectsCandidatesWithoutProfilesOrParallelEdges) {
  LocatedSymbol symbol;
  EXPECT_EQ(LocateSymbol(Candidate{}, 0, symbol), kLocateRejected);

  Candidate single;
  single.leftProfile = single.rightProfile = single.topProfile = single.bottomProfile = {4};
  EXPECT_EQ(LocateSymbol(single, 0, symbol), kLocateRejected);
}

TEST(SymbolLocatorTest, ClampsOnlyTheCornersIntoThePicture) {
  LocatedSymbol symbol;
  symbol.lCornerX = -3;
  symbol.corner1 = {-3, 10};
  symbol.corner2 = {50, -0.4};
  symbol.corner3 = {120.5, 99.9};
  symbol.corner4 = {10, 250};
  ClampCorners(symbol, 100, 200);
  EXPECT_EQ(symbol.corner1.x, 0);
  EXPECT_EQ(symbol.corner2.y, 0);
  EXPECT_EQ(symbol.corner3.x, 99);
  EXPECT_EQ(symbol.corner3.y, 99.9);
  EXPECT_EQ(symbol.corner4.y, 199);
  EXPECT_EQ(symbol.lCornerX, -3);
}

}  // namespace
}  // namespace dmreader
