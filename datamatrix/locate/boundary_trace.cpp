#include "locate/boundary_trace.h"

#include <algorithm>
#include <limits>
#include <new>

namespace dmreader {
namespace {

// Directions 1..8 clockwise as seen in the picture, starting upwards; index 0 is unused.
constexpr int kDx[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDy[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};

int NextDirection(int direction) { return direction % 8 + 1; }

// The first dark neighbour of (x, y), testing directions from `from` clockwise; 0 when none.
int FirstDarkNeighbour(const BitPlane& plane, std::int64_t x, std::int64_t y, int from) {
  int direction = from;
  for (int tested = 0; tested < 8; ++tested) {
    if (plane.IsDark(x + kDx[direction], y + kDy[direction])) return direction;
    direction = NextDirection(direction);
  }
  return 0;
}

}  // namespace

std::size_t TraceBoundary(Candidate& candidate, const BitPlane& plane, std::size_t maximumSteps) {
  const std::int64_t left = candidate.left;
  const std::int64_t top = candidate.top;
  const std::int64_t width = candidate.width();
  const std::int64_t height = candidate.height();
  auto record = [&](std::int64_t x, std::int64_t y) {
    // The trace may leave the box where the group reaches beyond a clipped search area.
    if (x < left || y < top || x >= left + width || y >= top + height) return;
    const auto column = static_cast<std::size_t>(x - left);
    const auto row = static_cast<std::size_t>(y - top);
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    candidate.leftProfile[row] = std::min(candidate.leftProfile[row], ux);
    candidate.rightProfile[row] = std::max(candidate.rightProfile[row], ux);
    candidate.topProfile[column] = std::min(candidate.topProfile[column], uy);
    candidate.bottomProfile[column] = std::max(candidate.bottomProfile[column], uy);
  };

  const std::int64_t startX = candidate.startColumn;
  const std::int64_t startY = candidate.startRow;
  std::int64_t x = startX;
  std::int64_t y = startY;
  record(x, y);
  const int firstCode = FirstDarkNeighbour(plane, x, y, 1);
  if (firstCode == 0) return 0;

  std::size_t steps = 0;
  int direction = firstCode;
  while (steps < maximumSteps) {
    x += kDx[direction];
    y += kDy[direction];
    ++steps;
    // Resume just clockwise of the pixel we came from.
    const int next = FirstDarkNeighbour(plane, x, y, (direction + 4) % 8 + 1);
    if (x == startX && y == startY && next == firstCode) break;
    record(x, y);
    direction = next;
  }
  return steps;
}

std::uint16_t TraceProfiles(Candidate& candidate, const BitPlane& plane) {
  const std::size_t width = candidate.width();
  const std::size_t height = candidate.height();
  try {
    candidate.leftProfile.assign(height, std::numeric_limits<std::uint32_t>::max());
    candidate.rightProfile.assign(height, 0);
    candidate.topProfile.assign(width, std::numeric_limits<std::uint32_t>::max());
    candidate.bottomProfile.assign(width, 0);
  } catch (const std::bad_alloc&) {
    candidate.leftProfile = {};
    candidate.rightProfile = {};
    candidate.topProfile = {};
    candidate.bottomProfile = {};
    return 10;
  }
  // The chain of the original design lived in a buffer of 2 x box area bytes ending in a 0
  // code; the same bound keeps the trace finite without holding the chain.
  TraceBoundary(candidate, plane, 2 * width * height - 1);
  return 0;
}

}  // namespace dmreader
