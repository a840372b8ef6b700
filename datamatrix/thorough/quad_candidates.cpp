#include "thorough/quad_candidates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace dmreader::thorough {
namespace {

constexpr int kMeanRadius = 12;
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

// Dark (1) and light (0) pixels against the local mean.
std::vector<std::uint8_t> ThresholdLocally(const GreyPicture& picture) {
  const std::uint32_t w = picture.width;
  const std::uint32_t h = picture.height;
  std::vector<std::uint32_t> integral(static_cast<std::size_t>(w + 1) * (h + 1), 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint32_t rowSum = 0;
    for (std::uint32_t x = 0; x < w; ++x) {
      rowSum += picture.At(x, y);
      integral[static_cast<std::size_t>(y + 1) * (w + 1) + x + 1] =
          integral[static_cast<std::size_t>(y) * (w + 1) + x + 1] + rowSum;
    }
  }
  std::vector<std::uint8_t> dark(static_cast<std::size_t>(w) * h, 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint32_t y0 = y > kMeanRadius ? y - kMeanRadius : 0;
    const std::uint32_t y1 = std::min(h, y + kMeanRadius + 1);
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t x0 = x > kMeanRadius ? x - kMeanRadius : 0;
      const std::uint32_t x1 = std::min(w, x + kMeanRadius + 1);
      const std::uint32_t sum = integral[static_cast<std::size_t>(y1) * (w + 1) + x1] -
                                integral[static_cast<std::size_t>(y0) * (w + 1) + x1] -
                                integral[static_cast<std::size_t>(y1) * (w + 1) + x0] +
                                integral[static_cast<std::size_t>(y0) * (w + 1) + x0];
      const double mean = static_cast<double>(sum) / ((x1 - x0) * (y1 - y0));
      // The margin grows with the light level, so paper noise never reads dark.
      dark[static_cast<std::size_t>(y) * w + x] = picture.At(x, y) < mean - (4 + 0.06 * mean);
    }
  }
  return dark;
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

std::vector<QuadCandidate> FindQuadCandidates(const GreyPicture& picture) {
  std::vector<QuadCandidate> candidates;
  const std::uint32_t w = picture.width;
  const std::uint32_t h = picture.height;
  if (w < kMinimumSide || h < kMinimumSide) return candidates;
  const std::vector<std::uint8_t> dark = ThresholdLocally(picture);
  if (std::getenv("DM_THOROUGH_DEBUG")) { for (std::uint32_t y = 0; y < h; ++y) { for (std::uint32_t x = 0; x < w; ++x) std::fputc(dark[y*w+x] ? '#' : '.', stderr); std::fputc('\n', stderr);} }

  std::vector<std::uint32_t> label(dark.size(), 0);
  std::vector<Group> groups;
  std::vector<std::uint32_t> stack;
  for (std::uint32_t start = 0; start < dark.size(); ++start) {
    if (!dark[start] || label[start] != 0) continue;
    groups.push_back({w, h, 0, 0, 0});
    const auto id = static_cast<std::uint32_t>(groups.size());
    Group& group = groups.back();
    label[start] = id;
    stack.assign(1, start);
    while (!stack.empty()) {
      const std::uint32_t at = stack.back();
      stack.pop_back();
      const std::uint32_t x = at % w;
      const std::uint32_t y = at / w;
      group.left = std::min(group.left, x);
      group.right = std::max(group.right, x);
      group.top = std::min(group.top, y);
      group.bottom = std::max(group.bottom, y);
      ++group.pixels;
      // Pixels up to two apart join: a module the threshold lost between two dark ones, or two
      // modules meeting only at a blurred corner, do not split a symbol.
      for (std::uint32_t ny = y < 2 ? 0 : y - 2; ny <= std::min(y + 2, h - 1); ++ny) {
        for (std::uint32_t nx = x < 2 ? 0 : x - 2; nx <= std::min(x + 2, w - 1); ++nx) {
          const std::uint32_t next = ny * w + nx;
          if (dark[next] && label[next] == 0) {
            label[next] = id;
            stack.push_back(next);
          }
        }
      }
    }
  }

  auto isCandidate = [&](const Group& group) {
    return group.right - group.left + 1 >= kMinimumSide && group.bottom - group.top + 1 >= kMinimumSide &&
           group.pixels >= kMinimumPixels;
  };
  // A timing module whose neighbours inside the symbol are light touches no other dark module:
  // such small or thin groups belong to every candidate group within a module's gap of them.
  std::vector<std::vector<std::uint32_t>> attached(groups.size() + 1);
  std::vector<std::uint32_t> near;
  for (std::uint32_t id = 1; id <= groups.size(); ++id) {
    const Group& small = groups[id - 1];
    if (small.right - small.left >= kSmallGroupSide && small.bottom - small.top >= kSmallGroupSide) continue;
    near.clear();
    const std::uint32_t y0 = small.top > kAttachReach ? small.top - kAttachReach : 0;
    const std::uint32_t y1 = std::min(h - 1, small.bottom + kAttachReach);
    const std::uint32_t x0 = small.left > kAttachReach ? small.left - kAttachReach : 0;
    const std::uint32_t x1 = std::min(w - 1, small.right + kAttachReach);
    for (std::uint32_t y = y0; y <= y1; ++y) {
      for (std::uint32_t x = x0; x <= x1; ++x) {
        const std::uint32_t other = label[static_cast<std::size_t>(y) * w + x];
        if (other != 0 && other != id && isCandidate(groups[other - 1]) &&
            std::find(near.begin(), near.end(), other) == near.end()) {
          near.push_back(other);
          attached[other].push_back(id);
        }
      }
    }
  }

  std::vector<Point> extremes;
  for (std::uint32_t id = 1; id <= groups.size(); ++id) {
    const Group& group = groups[id - 1];
    if (!isCandidate(group)) continue;
    // The hull needs only the outer ends of each row's pixels, taken at their pixel corners, and
    // the box corners of the small groups that belong to this one.
    extremes.clear();
    std::uint32_t pixels = group.pixels;
    for (const std::uint32_t smallId : attached[id]) {
      const Group& small = groups[smallId - 1];
      pixels += small.pixels;
      for (const std::uint32_t x : {small.left, small.right + 1}) {
        for (const std::uint32_t y : {small.top, small.bottom + 1}) {
          extremes.push_back({static_cast<double>(x), static_cast<double>(y)});
        }
      }
    }
    for (std::uint32_t y = group.top; y <= group.bottom; ++y) {
      const std::uint32_t* row = &label[static_cast<std::size_t>(y) * w];
      std::uint32_t first = group.left;
      while (first <= group.right && row[first] != id) ++first;
      if (first > group.right) continue;
      std::uint32_t last = group.right;
      while (row[last] != id) --last;
      extremes.push_back({static_cast<double>(first), static_cast<double>(y)});
      extremes.push_back({static_cast<double>(first), static_cast<double>(y + 1)});
      extremes.push_back({static_cast<double>(last + 1), static_cast<double>(y)});
      extremes.push_back({static_cast<double>(last + 1), static_cast<double>(y + 1)});
    }
    const std::vector<Point> hull = ConvexHull(extremes);
    if (hull.size() < 4) continue;
    const double hullArea = PolygonArea(hull);
    const double fill = pixels / hullArea;
    if (std::getenv("DM_THOROUGH_DEBUG")) std::fprintf(stderr, "group %u,%u-%u,%u pixels %u fill %.2f\n", group.left, group.top, group.right, group.bottom, group.pixels, fill);
    if (fill < 0.15 || fill > 0.95) continue;
    const std::array<std::size_t, 4> corner = LargestInscribedQuad(hull);
    if (std::getenv("DM_THOROUGH_DEBUG")) { for (auto& p : hull) std::fprintf(stderr, " (%.0f,%.0f)", p.x, p.y); std::fprintf(stderr, "\n corners %zu %zu %zu %zu\n", corner[0], corner[1], corner[2], corner[3]); }
    const std::vector<Point> inscribed = {hull[corner[0]], hull[corner[1]], hull[corner[2]], hull[corner[3]]};
    // A symbol's hull is its outline: nearly all of it is covered by four of its corners.
    if (std::getenv("DM_THOROUGH_DEBUG")) std::fprintf(stderr, "  inscribed %.2f\n", PolygonArea(inscribed) / hullArea);
    if (PolygonArea(inscribed) < 0.8 * hullArea) continue;
    candidates.push_back({StraightenSides(hull, corner)});
  }
  return candidates;
}

}  // namespace dmreader::thorough
