#include "thorough/quad_candidates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>


namespace dmreader::thorough {
namespace {

constexpr std::uint32_t kMinimumSide = 14;
constexpr std::uint32_t kMinimumPixels = 60;
// Groups narrower than this on one side may be lone timing modules or a run of them...
constexpr std::uint32_t kSmallGroupSide = 12;
// ...and join a larger group up to this many pixels away (a light module of up to 5 pixels).
constexpr std::uint32_t kAttachReach = 6;

double Cross(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double PolygonArea(const std::vector<Point>& polygon) {
  double twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

struct Group {
  std::uint32_t left, top, right, bottom, pixels;
};

// The largest quadrilateral with its corners on the hull (indices into the hull).
std::array<std::size_t, 4> LargestInscribedQuad(const std::vector<Point>& hull) {
  const std::size_t n = hull.size();
  std::array<std::size_t, 4> best{0, 1 % n, 2 % n, 3 % n};
  double bestArea = -1;
  auto triangle = [&](std::size_t a, std::size_t b, std::size_t c) {
    return std::fabs(Cross(hull[a % n], hull[b % n], hull[c % n]));
  };
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = i + 1;
    std::size_t l = i + 3;
    for (std::size_t k = i + 2; k < i + n - 1; ++k) {
      if (j <= i || j >= k) j = i + 1;
      while (j + 1 < k && triangle(i, j + 1, k) >= triangle(i, j, k)) ++j;
      if (l <= k) l = k + 1;
      while (l + 1 < i + n && triangle(k, l + 1, i) >= triangle(k, l, i)) ++l;
      const double area = triangle(i, j, k) + triangle(k, l, i);
      if (area > bestArea) {
        bestArea = area;
        best = {i % n, j % n, k % n, l % n};
      }
    }
  }
  std::sort(best.begin(), best.end());
  return best;
}

bool Intersect(const Point& a1, const Point& a2, const Point& b1, const Point& b2, Point& at) {
  const double dax = a2.x - a1.x, day = a2.y - a1.y;
  const double dbx = b2.x - b1.x, dby = b2.y - b1.y;
  const double denominator = dax * dby - day * dbx;
  if (std::fabs(denominator) < 1e-9) return false;
  const double t = ((b1.x - a1.x) * dby - (b1.y - a1.y) * dbx) / denominator;
  at = {a1.x + t * dax, a1.y + t * day};
  return true;
}

// The quadrilateral whose sides run along the longest hull edge between each pair of corners.
std::array<Point, 4> StraightenSides(const std::vector<Point>& hull, const std::array<std::size_t, 4>& corner) {
  const std::size_t n = hull.size();
  std::array<std::array<Point, 2>, 4> side;
  for (int s = 0; s < 4; ++s) {
    const std::size_t from = corner[s];
    const std::size_t to = corner[(s + 1) % 4];
    std::size_t bestStart = from;
    double bestLength = -1;
    for (std::size_t i = from; i != to; i = (i + 1) % n) {
      const Point& a = hull[i];
      const Point& b = hull[(i + 1) % n];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      if (length > bestLength) {
        bestLength = length;
        bestStart = i;
      }
    }
    side[s] = {hull[bestStart], hull[(bestStart + 1) % n]};
  }
  std::array<Point, 4> quad;
  for (int c = 0; c < 4; ++c) {
    const Point& fallback = hull[corner[c]];
    const auto& before = side[(c + 3) % 4];
    const auto& after = side[c];
    Point at;
    const double reach = std::hypot(hull[corner[(c + 1) % 4]].x - fallback.x, hull[corner[(c + 1) % 4]].y - fallback.y);
    // A corner far from the hull's own corner means two nearly parallel stretches: keep the hull's.
    if (Intersect(before[0], before[1], after[0], after[1], at) &&
        std::hypot(at.x - fallback.x, at.y - fallback.y) < 0.25 * reach) {
      quad[c] = at;
    } else {
      quad[c] = fallback;
    }
  }
  return quad;
}

}  // namespace

std::vector<Point> ConvexHull(std::vector<Point> points) {
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  if (points.size() < 3) return points;
  std::vector<Point> hull(2 * points.size());
  std::size_t k = 0;
  // Keeping only left turns in y-down coordinates gives a clockwise hull as seen.
  for (const Point& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (std::size_t i = points.size() - 1, lowerEnd = k + 1; i-- > 0;) {
    while (k >= lowerEnd && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return hull;
}

namespace {

// A horizontal run of dark pixels and the union-find link that groups it.
struct Run {
  std::uint32_t y;
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t parent;
};

std::uint32_t Root(std::vector<Run>& runs, std::uint32_t i) {
  while (runs[i].parent != i) {
    runs[i].parent = runs[runs[i].parent].parent;
    i = runs[i].parent;
  }
  return i;
}

void Join(std::vector<Run>& runs, std::uint32_t a, std::uint32_t b) {
  a = Root(runs, a);
  b = Root(runs, b);
  if (a != b) runs[std::max(a, b)].parent = std::min(a, b);
}

// Two runs belong together when some of their pixels are at most kJoinReach apart in both
// directions: a module the threshold lost between two dark ones, or two modules meeting only at
// a blurred corner, does not split a symbol.
constexpr std::uint32_t kJoinReach = 2;

// Joins the runs of two rows (each in column order) that come within reach of each other.
void JoinRows(std::vector<Run>& runs, std::size_t upperBegin, std::size_t upperEnd, std::size_t lowerBegin,
              std::size_t lowerEnd) {
  std::size_t u = upperBegin;
  for (std::size_t l = lowerBegin; l < lowerEnd; ++l) {
    while (u < upperEnd && runs[u].last + kJoinReach < runs[l].first) ++u;
    for (std::size_t k = u; k < upperEnd && runs[k].first <= runs[l].last + kJoinReach; ++k) {
      Join(runs, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(l));
    }
  }
}

// The first column from x on whose value (0 or 1) is not `value`, or w; eight at a time where it can.
std::uint32_t SkipWhile(const std::uint8_t* row, std::uint32_t x, std::uint32_t w, std::uint8_t value) {
  const std::uint64_t all = value * 0x0101010101010101ull;
  while (x + 8 <= w) {
    std::uint64_t eight;
    std::memcpy(&eight, row + x, 8);
    if (eight != all) break;
    x += 8;
  }
  while (x < w && row[x] == value) ++x;
  return x;
}

}  // namespace

std::vector<QuadCandidate> FindQuadCandidates(const std::vector<std::uint8_t>& dark, std::uint32_t w,
                                              std::uint32_t h) {
  std::vector<QuadCandidate> candidates;
  if (w < kMinimumSide || h < kMinimumSide) return candidates;

  // Runs row by row, joined with the runs of the same row and of the two rows above.
  std::vector<Run> runs;
  std::vector<std::size_t> rowStart(h + 1, 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    rowStart[y] = runs.size();
    const std::uint8_t* row = &dark[static_cast<std::size_t>(y) * w];
    for (std::uint32_t x = 0; x < w;) {
      x = SkipWhile(row, x, w, 0);
      if (x == w) break;
      const std::uint32_t first = x;
      x = SkipWhile(row, x, w, 1);
      const auto index = static_cast<std::uint32_t>(runs.size());
      runs.push_back({y, first, x - 1, index});
    }
    const std::size_t end = runs.size();
    for (std::size_t k = rowStart[y] + 1; k < end; ++k) {
      if (runs[k].first <= runs[k - 1].last + kJoinReach + 1) {
        Join(runs, static_cast<std::uint32_t>(k - 1), static_cast<std::uint32_t>(k));
      }
    }
    for (std::uint32_t dy = 1; dy <= kJoinReach && dy <= y; ++dy) {
      JoinRows(runs, rowStart[y - dy], rowStart[y - dy + 1], rowStart[y], end);
    }
  }
  rowStart[h] = runs.size();

  // Groups by root run: box and pixel count.
  std::vector<std::uint32_t> groupOf(runs.size());
  std::vector<Group> groups;
  std::vector<std::uint32_t> groupOfRoot(runs.size(), 0);
  for (std::uint32_t i = 0; i < runs.size(); ++i) {
    const std::uint32_t root = Root(runs, i);
    if (root == i) {
      groups.push_back({w, h, 0, 0, 0});
      groupOfRoot[i] = static_cast<std::uint32_t>(groups.size() - 1);
    }
    const std::uint32_t id = groupOfRoot[root];
    groupOf[i] = id;
    Group& group = groups[id];
    group.left = std::min(group.left, runs[i].first);
    group.right = std::max(group.right, runs[i].last);
    group.top = std::min(group.top, runs[i].y);
    group.bottom = std::max(group.bottom, runs[i].y);
    group.pixels += runs[i].last - runs[i].first + 1;
  }

  auto isCandidate = [&](const Group& group) {
    return group.right - group.left + 1 >= kMinimumSide && group.bottom - group.top + 1 >= kMinimumSide &&
           group.pixels >= kMinimumPixels;
  };
  // A timing module whose neighbours inside the symbol are light touches no other dark module:
  // such small or thin groups belong to every candidate group within a module's gap of them.
  std::vector<std::vector<std::uint32_t>> attached(groups.size());
  std::vector<std::uint32_t> near;
  for (std::uint32_t id = 0; id < groups.size(); ++id) {
    const Group& small = groups[id];
    if (small.right - small.left >= kSmallGroupSide && small.bottom - small.top >= kSmallGroupSide) continue;
    near.clear();
    const std::uint32_t y0 = small.top > kAttachReach ? small.top - kAttachReach : 0;
    const std::uint32_t y1 = std::min(h - 1, small.bottom + kAttachReach);
    const std::uint32_t x0 = small.left > kAttachReach ? small.left - kAttachReach : 0;
    const std::uint32_t x1 = small.right + kAttachReach;
    for (std::uint32_t y = y0; y <= y1; ++y) {
      // A row's runs are in column order and apart, so their ends are ordered too.
      const auto rowBegin = runs.begin() + static_cast<std::ptrdiff_t>(rowStart[y]);
      const auto rowEnd = runs.begin() + static_cast<std::ptrdiff_t>(rowStart[y + 1]);
      const auto reaching = std::partition_point(rowBegin, rowEnd, [&](const Run& run) { return run.last < x0; });
      for (auto k = static_cast<std::size_t>(reaching - runs.begin()); k < rowStart[y + 1] && runs[k].first <= x1; ++k) {
        const std::uint32_t other = groupOf[k];
        if (other == id || !isCandidate(groups[other]) ||
            std::find(near.begin(), near.end(), other) != near.end()) {
          continue;
        }
        near.push_back(other);
        attached[other].push_back(id);
      }
    }
  }

  // The hull needs only the outer ends of each row's pixels, taken at their pixel corners, and
  // the box corners of the small groups that belong to a group. A row's lower corners and the
  // next row's upper ones lie on one line of the grid, where only the outermost two can be on the
  // hull: they are merged, which halves the points to sort.
  std::vector<std::vector<Point>> extremes(groups.size());
  constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;
  std::vector<std::uint32_t> rowOf(groups.size(), kNoRow);
  std::vector<std::uint32_t> rowFirst(groups.size());
  std::vector<std::uint32_t> rowLast(groups.size());
  // Per group, the lower corners of its last flushed row, not yet stored (line kNoRow: none).
  std::vector<std::uint32_t> lowerLine(groups.size(), kNoRow);
  std::vector<std::uint32_t> lowerFirst(groups.size());
  std::vector<std::uint32_t> lowerEnd(groups.size());
  auto storeLower = [&](std::uint32_t id) {
    if (lowerLine[id] == kNoRow) return;
    const auto line = static_cast<double>(lowerLine[id]);
    extremes[id].insert(extremes[id].end(), {{static_cast<double>(lowerFirst[id]), line},
                                             {static_cast<double>(lowerEnd[id]), line}});
    lowerLine[id] = kNoRow;
  };
  auto flush = [&](std::uint32_t id) {
    const std::uint32_t top = rowOf[id];
    std::uint32_t first = rowFirst[id];
    std::uint32_t end = rowLast[id] + 1;
    if (lowerLine[id] == top) {
      first = std::min(first, lowerFirst[id]);
      end = std::max(end, lowerEnd[id]);
      lowerLine[id] = kNoRow;
    } else {
      storeLower(id);
    }
    extremes[id].insert(extremes[id].end(), {{static_cast<double>(first), static_cast<double>(top)},
                                             {static_cast<double>(end), static_cast<double>(top)}});
    lowerLine[id] = top + 1;
    lowerFirst[id] = rowFirst[id];
    lowerEnd[id] = rowLast[id] + 1;
  };
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::uint32_t id = groupOf[k];
    if (!isCandidate(groups[id])) continue;
    if (rowOf[id] != runs[k].y) {
      if (rowOf[id] != kNoRow) flush(id);
      rowOf[id] = runs[k].y;
      rowFirst[id] = runs[k].first;
    }
    rowLast[id] = runs[k].last;
  }
  for (std::uint32_t id = 0; id < groups.size(); ++id) {
    if (rowOf[id] != kNoRow) {
      flush(id);
      storeLower(id);
    }
  }

  for (std::uint32_t id = 0; id < groups.size(); ++id) {
    const Group& group = groups[id];
    if (!isCandidate(group)) continue;
    std::vector<Point>& points = extremes[id];
    std::uint32_t pixels = group.pixels;
    for (const std::uint32_t smallId : attached[id]) {
      const Group& small = groups[smallId];
      pixels += small.pixels;
      for (const std::uint32_t x : {small.left, small.right + 1}) {
        for (const std::uint32_t y : {small.top, small.bottom + 1}) {
          points.push_back({static_cast<double>(x), static_cast<double>(y)});
        }
      }
    }
    const std::vector<Point> hull = ConvexHull(std::move(points));
    if (hull.size() < 4) continue;
    const double hullArea = PolygonArea(hull);
    const double fill = pixels / hullArea;
    if (fill < 0.15 || fill > 0.95) continue;
    const std::array<std::size_t, 4> corner = LargestInscribedQuad(hull);
    const std::vector<Point> inscribed = {hull[corner[0]], hull[corner[1]], hull[corner[2]], hull[corner[3]]};
    // A symbol's hull is its outline: nearly all of it is covered by four of its corners.
    if (PolygonArea(inscribed) < 0.8 * hullArea) continue;
    candidates.push_back({StraightenSides(hull, corner)});
  }
  return candidates;
}

}  // namespace dmreader::thorough
