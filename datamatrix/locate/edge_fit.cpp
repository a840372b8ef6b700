#include "locate/edge_fit.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace dmreader {
namespace {

constexpr double kSplitDistance = 2.5;
constexpr double kSlopeTolerance = 0.1;

double Value(const std::vector<std::uint32_t>& profile, int k) {
  return static_cast<double>(profile[static_cast<std::size_t>(k)]);
}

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
    const double av = Value(profile, a);
    const double bv = Value(profile, b);
    int farthest = -1;
    double farthestDistance = -1.0;
    for (int k = a + 1; k < b; ++k) {
      const double distance = SquaredDistanceToSegment(k, Value(profile, k), a, av, b, bv);
      if (distance > farthestDistance) {
        farthestDistance = distance;
        farthest = k;
      }
    }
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
