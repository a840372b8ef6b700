#include "locate/edge_fit.h"

#include <cstdint>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <utility>

#if defined(__SSE2__) && defined(__SSE2_MATH__)
#include <emmintrin.h>
#define DM_FARTHEST_IN_PAIRS 1
#endif

namespace dmreader {
namespace {

constexpr double kSplitDistance = 2.5;
constexpr double kSlopeTolerance = 0.1;

double Value(const std::vector<std::uint32_t>& profile, int k) {
  return static_cast<double>(profile[static_cast<std::size_t>(k)]);
}

struct FarthestPoint {
  int index = -1;
  double squaredDistance = -1.0;
};

#if defined(DM_FARTHEST_IN_PAIRS)
// Two profile values from index k on as doubles; values of 2^31 and above (sides the trace never
// reached) converted as the unsigned numbers they are.
__m128d TwoValues(const std::vector<std::uint32_t>& profile, int k) {
  std::int64_t pair = 0;
  std::memcpy(&pair, profile.data() + k, 8);
  const __m128i flipped = _mm_xor_si128(_mm_cvtsi64_si128(pair), _mm_set1_epi32(INT32_MIN));
  return _mm_add_pd(_mm_cvtepi32_pd(flipped), _mm_set1_pd(2147483648.0));
}
#endif

}  // namespace

#if defined(__i386__) && !defined(__SSE2_MATH__)
// x87 arithmetic keeps intermediates in 80 bits while they stay in registers, so an inlined copy
// could round differently from another; one out-of-line copy that rounds its result to double
// gives every caller the same distances.
__attribute__((noinline))
#endif
double SquaredDistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0.0;
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  const double ex = px - (ax + t * dx);
  const double ey = py - (ay + t * dy);
#if defined(__i386__) && !defined(__SSE2_MATH__)
  const volatile double rounded = ex * ex + ey * ey;
  return rounded;
#else
  return ex * ex + ey * ey;
#endif
}

namespace {

// The first of the points a + 1 .. b - 1 lying farthest from the chord between points a and b,
// as the plain scan with SquaredDistanceToSegment finds it. Where the processor does its double
// arithmetic in SSE2, two points are measured at a time with the same operations in the same
// order, so every distance comes out bit for bit the same; each lane keeps its first farthest
// point and the lanes' results are joined with the earlier point winning ties.
FarthestPoint FarthestFromChord(const std::vector<std::uint32_t>& profile, int a, int b) {
  const double ax = a;
  const double ay = Value(profile, a);
  const double bx = b;
  const double by = Value(profile, b);
  FarthestPoint best;
  int k = a + 1;
#if defined(DM_FARTHEST_IN_PAIRS)
  if (b - k >= 2) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const __m128d lengthSquared = _mm_set1_pd(dx * dx + dy * dy);  // at least 4: b - a >= 3 here
    const __m128d vax = _mm_set1_pd(ax);
    const __m128d vay = _mm_set1_pd(ay);
    const __m128d vdx = _mm_set1_pd(dx);
    const __m128d vdy = _mm_set1_pd(dy);
    const __m128d zero = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d two = _mm_set1_pd(2.0);
    __m128d px = _mm_set_pd(k + 1, k);
    __m128d bestDistance = _mm_set1_pd(-1.0);
    __m128d bestIndex = _mm_set1_pd(-1.0);
    for (; k + 2 <= b; k += 2, px = _mm_add_pd(px, two)) {
      const __m128d py = TwoValues(profile, k);
      __m128d t = _mm_div_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(px, vax), vdx), _mm_mul_pd(_mm_sub_pd(py, vay), vdy)),
                             lengthSquared);
      // t below 0 becomes 0 and above 1 becomes 1, as the plain code clamps; a -0 that becomes +0
      // changes no sum below, since a + 0 * d equals a either way.
      t = _mm_min_pd(_mm_max_pd(t, zero), one);
      const __m128d ex = _mm_sub_pd(px, _mm_add_pd(vax, _mm_mul_pd(t, vdx)));
      const __m128d ey = _mm_sub_pd(py, _mm_add_pd(vay, _mm_mul_pd(t, vdy)));
      const __m128d distance = _mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey));
      const __m128d farther = _mm_cmpgt_pd(distance, bestDistance);
      bestDistance = _mm_or_pd(_mm_and_pd(farther, distance), _mm_andnot_pd(farther, bestDistance));
      bestIndex = _mm_or_pd(_mm_and_pd(farther, px), _mm_andnot_pd(farther, bestIndex));
    }
    alignas(16) double distances[2];
    alignas(16) double indices[2];
    _mm_store_pd(distances, bestDistance);
    _mm_store_pd(indices, bestIndex);
    const int lane = distances[1] > distances[0] || (distances[1] == distances[0] && indices[1] < indices[0]) ? 1 : 0;
    best = {static_cast<int>(indices[lane]), distances[lane]};
  }
#endif
  for (; k < b; ++k) {
    const double distance = SquaredDistanceToSegment(k, Value(profile, k), ax, ay, bx, by);
    if (distance > best.squaredDistance) best = {k, distance};
  }
  return best;
}

}  // namespace

std::vector<int> SplitIntoStraightPieces(const std::vector<std::uint32_t>& profile) {
  const int n = static_cast<int>(profile.size()) - 1;
  // The splitting works in sweeps: each sweep splits every piece whose farthest point lies more
  // than 2.5 away at that point. What happens to a piece depends only on its own samples, so a
  // piece that does not split in one sweep never splits later; each piece can therefore be split
  // to the end on its own, depth first, without sweeping the finished ones again. The vertex set
  // is the same.
  std::vector<char> isVertex(profile.size(), 0);
  if (n < 0) return {};
  isVertex[0] = 1;
  isVertex[static_cast<std::size_t>(n)] = 1;
  std::vector<std::pair<int, int>> pieces;
  if (n > 1) pieces.emplace_back(0, n);
  while (!pieces.empty()) {
    const auto [a, b] = pieces.back();
    pieces.pop_back();
    const auto [farthest, farthestDistance] = FarthestFromChord(profile, a, b);
    if (farthestDistance > kSplitDistance * kSplitDistance) {
      isVertex[static_cast<std::size_t>(farthest)] = 1;
      if (b - farthest >= 2) pieces.emplace_back(farthest, b);
      if (farthest - a >= 2) pieces.emplace_back(a, farthest);
    }
  }
  std::vector<int> vertices;
  for (int k = 0; k <= n; ++k) {
    if (isVertex[static_cast<std::size_t>(k)]) vertices.push_back(k);
  }
  return vertices;
}

ProfileLine FitEdge(const std::vector<std::uint32_t>& profile) {
  const std::vector<int> vertices = SplitIntoStraightPieces(profile);
  ProfileLine line;
  if (vertices.size() < 2) {
    line.length = 1;
    line.intercept = profile.empty() ? 0.0 : Value(profile, 0);
    return line;
  }

  std::size_t piece = 0;
  for (std::size_t p = 1; p + 1 < vertices.size(); ++p) {
    if (vertices[p + 1] - vertices[p] > vertices[piece + 1] - vertices[piece]) piece = p;
  }
  std::size_t startVertex = piece;
  std::size_t endVertex = piece + 1;
  int start = vertices[startVertex];
  int end = vertices[endVertex];
  double length = end - start + 1;
  double slope = (Value(profile, end) - Value(profile, start)) / (end - start);

  // Grow over neighbouring pieces that continue the same line, backwards then forwards.
  while (startVertex > 0) {
    const int p = vertices[startVertex - 1];
    const double s = (Value(profile, end) - Value(profile, p)) / (end - p);
    if (std::fabs(s - slope) > kSlopeTolerance) {
      length += 1;
      break;
    }
    length += start - p + 1;
    start = p;
    --startVertex;
    slope = s;
  }
  while (endVertex + 1 < vertices.size()) {
    const int q = vertices[endVertex + 1];
    const double s = (Value(profile, start) - Value(profile, q)) / (start - q);
    if (std::fabs(s - slope) > kSlopeTolerance) {
      length += 1;
      break;
    }
    length += q - end + 1;
    end = q;
    ++endVertex;
    slope = s;
  }

  double sumK = 0, sumKK = 0, sumV = 0, sumKV = 0;
  for (int k = start; k <= end; ++k) {
    const double v = Value(profile, k);
    sumK += k;
    sumKK += static_cast<double>(k) * k;
    sumV += v;
    sumKV += k * v;
  }
  const double count = end - start + 1;
  const double denominator = count * sumKK - sumK * sumK;
  line.start = start;
  line.end = end;
  line.length = length;
  if (denominator != 0) {
    line.slope = (count * sumKV - sumK * sumV) / denominator;
    line.intercept = (sumKK * sumV - sumK * sumKV) / denominator;
  } else {
    line.intercept = sumV / count;
  }
  return line;
}

}  // namespace dmreader
