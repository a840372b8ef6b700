// The split of a profile into straight pieces is done depth first, the boundary trace reads a
// pixel's neighbours eight at a time, and the search fits each side of a candidate once for all
// four placements. These tests hold each of them to the plain way of doing the same: sweeps over
// all pieces, neighbours tested one by one, a fresh fit per placement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "locate/boundary_trace.h"
#include "locate/candidate_search.h"
#include "locate/edge_fit.h"
#include "locate/symbol_locator.h"
#include "locate/test_bitmap.h"

namespace dmreader {
namespace {

using testing::TestBitmap;

// Splitting in sweeps: every sweep splits each piece between vertices found before it at its
// farthest point, while some piece's farthest point lies more than 2.5 away.
std::vector<int> SweptPieces(const std::vector<std::uint32_t>& profile) {
  const int n = static_cast<int>(profile.size()) - 1;
  std::vector<char> isVertex(profile.size(), 0);
  isVertex[0] = 1;
  isVertex[static_cast<std::size_t>(n)] = 1;
  auto value = [&](int k) { return static_cast<double>(profile[static_cast<std::size_t>(k)]); };
  bool split = n > 1;
  while (split) {
    split = false;
    std::vector<int> vertices;
    for (int k = 0; k <= n; ++k) {
      if (isVertex[static_cast<std::size_t>(k)]) vertices.push_back(k);
    }
    for (std::size_t p = 0; p + 1 < vertices.size(); ++p) {
      const int a = vertices[p];
      const int b = vertices[p + 1];
      int farthest = -1;
      double farthestDistance = -1.0;
      for (int k = a + 1; k < b; ++k) {
        const double distance = SquaredDistanceToSegment(k, value(k), a, value(a), b, value(b));
        if (distance > farthestDistance) {
          farthestDistance = distance;
          farthest = k;
        }
      }
      if (farthest >= 0 && farthestDistance > 2.5 * 2.5) {
        isVertex[static_cast<std::size_t>(farthest)] = 1;
        split = true;
      }
    }
  }
  std::vector<int> vertices;
  for (int k = 0; k <= n; ++k) {
    if (isVertex[static_cast<std::size_t>(k)]) vertices.push_back(k);
  }
  return vertices;
}

TEST(LocateEquivalence, DepthFirstSplitFindsTheVerticesOfTheSweeps) {
  std::mt19937 random(151);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 600; ++round) {
    const int size = round % 50 == 0 ? pick(500, 3000) : pick(1, 200);
    std::vector<std::uint32_t> profile(static_cast<std::size_t>(size));
    // Straight stretches with bends, steps, wiggles and noise, as the sides of print and symbols give.
    double value = pick(0, 500);
    double slope = pick(-20, 20) / 10.0;
    const int noise = pick(0, 4);
    for (auto& v : profile) {
      if (pick(0, 40) == 0) slope = pick(-30, 30) / 10.0;
      if (pick(0, 60) == 0) value += pick(-15, 15);
      value = std::max(0.0, value + slope);
      v = static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(pick(0, noise));
    }
    // Mirror images, whose points lie equally far from a chord in pairs, so the first of them
    // must win; and sides the trace never reached, whose samples keep the largest value.
    if (round % 5 == 1) std::copy(profile.begin(), profile.begin() + size / 2, profile.rbegin());
    if (round % 7 == 2) {
      for (int i = pick(0, 3); i > 0; --i) profile[static_cast<std::size_t>(pick(0, size - 1))] = UINT32_MAX;
    }
    ASSERT_EQ(SplitIntoStraightPieces(profile), SweptPieces(profile)) << "round " << round << ", " << size << " samples";
  }
}

// The boundary trace as first written: the eight neighbours tested one by one through IsDark.
void TraceNeighbourByNeighbour(Candidate& candidate, const BitPlane& plane, std::size_t maximumSteps) {
  constexpr int kDx[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
  constexpr int kDy[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
  auto firstDark = [&](std::int64_t x, std::int64_t y, int from) {
    for (int tested = 0, d = from; tested < 8; ++tested, d = d % 8 + 1) {
      if (plane.IsDark(x + kDx[d], y + kDy[d])) return d;
    }
    return 0;
  };
  auto record = [&](std::int64_t x, std::int64_t y) {
    if (x < candidate.left || y < candidate.top || x > candidate.right || y > candidate.bottom) return;
    const auto column = static_cast<std::size_t>(x - candidate.left);
    const auto row = static_cast<std::size_t>(y - candidate.top);
    candidate.leftProfile[row] = std::min<std::uint32_t>(candidate.leftProfile[row], static_cast<std::uint32_t>(x));
    candidate.rightProfile[row] = std::max<std::uint32_t>(candidate.rightProfile[row], static_cast<std::uint32_t>(x));
    candidate.topProfile[column] = std::min<std::uint32_t>(candidate.topProfile[column], static_cast<std::uint32_t>(y));
    candidate.bottomProfile[column] = std::max<std::uint32_t>(candidate.bottomProfile[column], static_cast<std::uint32_t>(y));
  };
  std::int64_t x = candidate.startColumn;
  std::int64_t y = candidate.startRow;
  record(x, y);
  const int firstCode = firstDark(x, y, 1);
  if (firstCode == 0) return;
  int direction = firstCode;
  for (std::size_t steps = 0; steps < maximumSteps;) {
    x += kDx[direction];
    y += kDy[direction];
    ++steps;
    const int next = firstDark(x, y, (direction + 4) % 8 + 1);
    if (x == candidate.startColumn && y == candidate.startRow && next == firstCode) break;
    record(x, y);
    direction = next;
  }
}

void ResetProfiles(Candidate& candidate) {
  candidate.leftProfile.assign(candidate.height(), ~0u);
  candidate.rightProfile.assign(candidate.height(), 0);
  candidate.topProfile.assign(candidate.width(), ~0u);
  candidate.bottomProfile.assign(candidate.width(), 0);
}

// Random blobs, lines and rings, some against the picture's edges and some on pictures only a few
// pixels tall or wide, in both polarities.
TestBitmap RandomPicture(std::mt19937& random, bool entry0Black) {
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  TestBitmap bitmap(static_cast<std::uint32_t>(pick(3, 150)), static_cast<std::uint32_t>(pick(3, 90)), entry0Black);
  const int shapes = pick(1, 12);
  for (int s = 0; s < shapes; ++s) {
    const int x0 = pick(0, static_cast<int>(bitmap.width()) - 1);
    const int y0 = pick(0, static_cast<int>(bitmap.height()) - 1);
    const int x1 = std::min<int>(static_cast<int>(bitmap.width()) - 1, x0 + pick(0, 60));
    const int y1 = std::min<int>(static_cast<int>(bitmap.height()) - 1, y0 + pick(0, 40));
    const int kind = pick(0, 2);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
        if (kind == 0 || (kind == 1 && edge) || (kind == 2 && pick(0, 2) != 0)) {
          bitmap.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), true);
        }
      }
    }
  }
  return bitmap;
}

// Limits that keep every group, whatever its size or density, without tracing its outline.
CandidateLimits EveryGroup() {
  CandidateLimits everything;
  everything.minimumWidth = everything.minimumHeight = 0;
  everything.minimumFill = everything.maximumFill = 0;
  everything.traceProfiles = false;
  return everything;
}

TEST(LocateEquivalence, TraceGivesTheProfilesOfTheNeighbourByNeighbourTrace) {
  std::mt19937 random(1515);
  int traced = 0;
  for (int round = 0; round < 300; ++round) {
    const TestBitmap bitmap = RandomPicture(random, round % 2 == 1);
    const BitPlane plane = bitmap.plane();
    // Every group from its own start pixel; the frame is left as drawn, so traces also run along
    // the picture's edges.
    CandidateSearch search(EveryGroup());
    ASSERT_EQ(search.Find(plane, {0, 0, plane.width - 1, plane.height - 1}), 0);
    for (const Candidate* found = search.head(); found != nullptr; found = found->next) {
      for (std::size_t bound : {std::size_t{7}, std::size_t{1} << 20}) {
        Candidate fast = *found;
        Candidate reference = *found;
        ResetProfiles(fast);
        ResetProfiles(reference);
        TraceBoundary(fast, plane, bound);
        TraceNeighbourByNeighbour(reference, plane, bound);
        ASSERT_EQ(fast.leftProfile, reference.leftProfile) << "round " << round;
        ASSERT_EQ(fast.rightProfile, reference.rightProfile) << "round " << round;
        ASSERT_EQ(fast.topProfile, reference.topProfile) << "round " << round;
        ASSERT_EQ(fast.bottomProfile, reference.bottomProfile) << "round " << round;
      }
      ++traced;
    }
  }
  EXPECT_GT(traced, 500);
}

// A group as an 8-connected flood fill sees it: its box and its dark pixel count.
struct GroupBox {
  std::uint32_t left, top, right, bottom;
  std::uint64_t area;
  bool operator<(const GroupBox& other) const {
    return std::tie(top, left, right, bottom, area) < std::tie(other.top, other.left, other.right, other.bottom, other.area);
  }
  bool operator==(const GroupBox& other) const {
    return std::tie(top, left, right, bottom, area) == std::tie(other.top, other.left, other.right, other.bottom, other.area);
  }
};

// Labels every dark pixel with its group, pixel by pixel; returns the groups' boxes.
std::vector<GroupBox> FloodFillGroups(const BitPlane& plane, std::vector<int>& label) {
  const auto w = static_cast<int>(plane.width);
  const auto h = static_cast<int>(plane.height);
  label.assign(static_cast<std::size_t>(w) * h, -1);
  std::vector<GroupBox> groups;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!plane.IsDark(x, y) || label[static_cast<std::size_t>(y) * w + x] >= 0) continue;
      const int id = static_cast<int>(groups.size());
      GroupBox box{static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(x),
                   static_cast<std::uint32_t>(y), 0};
      label[static_cast<std::size_t>(y) * w + x] = id;
      stack.assign(1, {x, y});
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        ++box.area;
        box.left = std::min(box.left, static_cast<std::uint32_t>(px));
        box.right = std::max(box.right, static_cast<std::uint32_t>(px));
        box.top = std::min(box.top, static_cast<std::uint32_t>(py));
        box.bottom = std::max(box.bottom, static_cast<std::uint32_t>(py));
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx;
            const int ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !plane.IsDark(nx, ny)) continue;
            int& seen = label[static_cast<std::size_t>(ny) * w + nx];
            if (seen >= 0) continue;
            seen = id;
            stack.push_back({nx, ny});
          }
        }
      }
      groups.push_back(box);
    }
  }
  return groups;
}

// The row merging (run lists, groups joined and merged as rows arrive, counts of each group's runs
// moved from row to row) finds exactly the groups a flood fill finds, and starts each on its top row.
TEST(LocateEquivalence, RowMergingFindsTheGroupsOfAFloodFill) {
  std::mt19937 random(1516);
  std::size_t groupsSeen = 0;
  for (int round = 0; round < 300; ++round) {
    TestBitmap bitmap = RandomPicture(random, round % 2 == 1);
    // The search needs a light frame round the picture.
    for (std::uint32_t x = 0; x < bitmap.width(); ++x) {
      bitmap.Set(x, 0, false);
      bitmap.Set(x, bitmap.height() - 1, false);
    }
    for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
      bitmap.Set(0, y, false);
      bitmap.Set(bitmap.width() - 1, y, false);
    }
    const BitPlane plane = bitmap.plane();
    std::vector<int> label;
    std::vector<GroupBox> expected = FloodFillGroups(plane, label);

    CandidateSearch search(EveryGroup());
    ASSERT_EQ(search.Find(plane, {0, 0, plane.width - 1, plane.height - 1}), 0);
    std::vector<GroupBox> found;
    for (const Candidate* c = search.head(); c != nullptr; c = c->next) {
      found.push_back({c->left, c->top, c->right, c->bottom, c->area});
      ASSERT_EQ(c->startRow, c->top) << "round " << round;
      ASSERT_TRUE(plane.IsDark(static_cast<int>(c->startColumn), static_cast<int>(c->startRow))) << "round " << round;
      const int id = label[static_cast<std::size_t>(c->startRow) * plane.width + c->startColumn];
      ASSERT_TRUE(expected[static_cast<std::size_t>(id)] == found.back()) << "round " << round;
    }
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    ASSERT_TRUE(found == expected) << "round " << round;
    groupsSeen += found.size();
  }
  EXPECT_GT(groupsSeen, 500u);
}

bool SameBytes(const LocatedSymbol& a, const LocatedSymbol& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(LocateEquivalence, EdgesFittedOnceLocateAsFreshFitsDo) {
  std::mt19937 random(15150);
  int located = 0;
  for (int round = 0; round < 200; ++round) {
    const TestBitmap bitmap = RandomPicture(random, false);
    CandidateLimits limits;
    limits.minimumWidth = limits.minimumHeight = 3;
    limits.minimumFill = limits.maximumFill = 0;
    CandidateSearch search(limits);
    ASSERT_EQ(search.Find(bitmap.plane(), {0, 0, bitmap.width() - 1, bitmap.height() - 1}), 0);
    for (const Candidate* candidate = search.head(); candidate != nullptr; candidate = candidate->next) {
      CandidateEdges edges(*candidate);
      // Placements in an order that reuses sides fitted for earlier ones.
      for (int hypothesis : {2, 0, 3, 1}) {
        LocatedSymbol fresh{};
        LocatedSymbol reused{};
        const auto freshStatus = LocateSymbol(*candidate, hypothesis, fresh);
        ASSERT_EQ(LocateSymbol(*candidate, hypothesis, edges, reused), freshStatus) << "round " << round;
        ASSERT_TRUE(SameBytes(fresh, reused)) << "round " << round << ", hypothesis " << hypothesis;
        located += freshStatus == 0 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(located, 100);
}

}  // namespace
}  // namespace dmreader
