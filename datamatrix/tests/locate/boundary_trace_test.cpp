/*
 * Checks the boundary trace that gives a candidate its four edge profiles. For each row, the left
 * and right profiles hold the outermost dark column, and for each column, the top and bottom
 * profiles hold the outermost dark row. Cells the trace never reaches keep the maximum value in
 * left and top profiles and zero in right and bottom ones. CandidateSearch finds a single
 * candidate in each art bitmap, then the profiles are compared with extremes counted pixel by
 * pixel. Further cases cover a one-pixel group, a limit on the number of trace steps, and a
 * candidate box smaller than the group.
 */
#include "locate/boundary_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "locate/candidate_search.h"
#include "locate/test_bitmap.h"

namespace dmreader {
namespace {

using testing::TestBitmap;

// For shapes whose every row and column is one dark span, the outer boundary reaches the
// extreme pixel of each row and column, so the profiles equal the extremes counted directly.
struct Extremes {
  // Left and right are indexed by row offset from the candidate's top, and top and bottom by
  // column offset from its left.
  EdgeProfile left, top, right, bottom;
};

Extremes CountExtremes(const TestBitmap& bitmap, const Candidate& c) {
  const BitPlane plane = bitmap.plane();
  // Minimum profiles start at the largest value and maximum profiles at zero, so any dark pixel
  // replaces the starting value.
  Extremes e{EdgeProfile(c.height(), std::numeric_limits<std::uint32_t>::max()),
             EdgeProfile(c.width(), std::numeric_limits<std::uint32_t>::max()),
             EdgeProfile(c.height(), 0), EdgeProfile(c.width(), 0)};
  for (std::uint32_t y = c.top; y <= c.bottom; ++y) {
    for (std::uint32_t x = c.left; x <= c.right; ++x) {
      if (!plane.IsDark(x, y)) continue;
      e.left[y - c.top] = std::min(e.left[y - c.top], x);
      e.right[y - c.top] = std::max(e.right[y - c.top], x);
      e.top[x - c.left] = std::min(e.top[x - c.left], y);
      e.bottom[x - c.left] = std::max(e.bottom[x - c.left], y);
    }
  }
  return e;
}

TEST(BoundaryTraceTest, ProfilesFollowTheOuterBoundary) {
  struct Case {
    const char* name;
    std::vector<std::string> art;
  };
  // The hole in the L does not change its outer profiles, and the checkerboard must form one group
  // through diagonal contacts alone.
  const std::vector<Case> cases = {
      {"rectangle", {"#####", "#####", "#####"}},
      {"diamond", {"...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."}},
      {"diagonal staircase", {"##....", ".##...", "..##..", "...##.", "....##"}},
      {"L with a hole", {"#.....", "#.....", "#.###.", "#.#.#.", "#.###.", "######"}},
      {"checkerboard joined only diagonally", {"#.#.#", ".#.#.", "#.#.#", ".#.#.", "#.#.#"}},
  };
  for (const Case& c : cases) {
    // The art is placed 2 pixels in from the bitmap's corner, so profile values are absolute
    // bitmap coordinates.
    const TestBitmap bitmap = TestBitmap::FromArt(c.art, 2);
    CandidateSearch search(CandidateLimits{0, 0, 0, 0, 0.0, 0.0, true});
    // The search area is the whole bitmap, and a return of 0 is success.
    ASSERT_EQ(search.Find(bitmap.plane(), {0, 0, bitmap.width() - 1, bitmap.height() - 1}), 0);
    ASSERT_EQ(search.count(), 1) << c.name;
    const Candidate& candidate = *search.head();
    ASSERT_TRUE(candidate.hasProfiles()) << c.name;
    const Extremes expected = CountExtremes(bitmap, candidate);
    EXPECT_EQ(candidate.leftProfile, expected.left) << c.name;
    EXPECT_EQ(candidate.rightProfile, expected.right) << c.name;
    EXPECT_EQ(candidate.topProfile, expected.top) << c.name;
    EXPECT_EQ(candidate.bottomProfile, expected.bottom) << c.name;
  }
}

TEST(BoundaryTraceTest, ASinglePixelHasAnEmptyChain) {
  // The art is offset by 3, so the lone pixel lies at column 3, row 3, and the candidate box is
  // set to that point.
  const TestBitmap bitmap = TestBitmap::FromArt({"#"}, 3);
  Candidate candidate;
  candidate.left = candidate.right = candidate.startColumn = 3;
  candidate.top = candidate.bottom = candidate.startRow = 3;
  ASSERT_EQ(TraceProfiles(candidate, bitmap.plane()), 0);
  EXPECT_EQ(candidate.leftProfile, EdgeProfile{3});
  EXPECT_EQ(candidate.bottomProfile, EdgeProfile{3});
  // A single pixel has no neighbour to step to, so the trace records no steps even with a limit of
  // 100.
  EXPECT_EQ(TraceBoundary(candidate, bitmap.plane(), 100), 0u);
}

TEST(BoundaryTraceTest, StepBoundEndsTheTraceAndKeepsRecordsInsideTheBox) {
  // A comb: many one-pixel teeth, each walked up and down, make a long chain.
  std::vector<std::string> art(20, std::string(41, '.'));
  // Teeth stand on even columns 0 to 40, 21 in all, each 19 rows tall, and the bottom row joins
  // them into one group.
  for (std::size_t x = 0; x < 41; x += 2)
    for (std::size_t y = 0; y < 19; ++y) art[y][x] = '#';
  art[19] = std::string(41, '#');
  const TestBitmap bitmap = TestBitmap::FromArt(art, 1);
  CandidateSearch search(CandidateLimits{0, 0, 0, 0, 0.0, 0.0, true});
  ASSERT_EQ(search.Find(bitmap.plane(), {0, 0, bitmap.width() - 1, bitmap.height() - 1}), 0);
  ASSERT_EQ(search.count(), 1);
  Candidate& candidate = *search.head();
  const std::size_t fullChain = TraceBoundary(candidate, bitmap.plane(), 1u << 20);
  // Walking up and down each of the 21 teeth of height 19 gives at least 798 steps.
  EXPECT_GT(fullChain, 2u * 21 * 19) << "every tooth is walked up and down";
  // A limit of 50 stops the trace at exactly 50 steps.
  EXPECT_EQ(TraceBoundary(candidate, bitmap.plane(), 50), 50u);

  // A box smaller than the group (as a clipped search area gives) records only what lies inside.
  candidate.right = candidate.left + 4;
  candidate.bottom = candidate.top + 18;
  candidate.startColumn = candidate.left;
  ASSERT_EQ(TraceProfiles(candidate, bitmap.plane()), 0);
  constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();
  // Inside the box, teeth stand at columns 1, 3 and 5 with their tops at row 1, and the empty
  // columns between them are never reached.
  EXPECT_EQ(candidate.topProfile, (EdgeProfile{1, kUnreached, 1, kUnreached, 1}));
  // Every one of the 19 rows reaches the box's left column at 1, through the first tooth.
  EXPECT_EQ(candidate.leftProfile, EdgeProfile(19, 1));
}

}  // namespace
}  // namespace dmreader
