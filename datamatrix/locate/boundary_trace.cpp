#include "locate/boundary_trace.h"

#include <algorithm>
#include <limits>
#include <new>

namespace dmreader {
namespace {

// Directions 1..8 clockwise as seen in the picture, starting upwards; index 0 is unused.
constexpr int kDx[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDy[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};

// kDx and kDy plus one, direction d in bits 4d .. 4d + 3: a step is a shift of a constant and
// waits on no table load.
constexpr std::uint64_t kPackedDx = 0x000122211;
constexpr std::uint64_t kPackedDy = 0x012221001;
constexpr std::int64_t StepX(int direction) { return static_cast<std::int64_t>((kPackedDx >> (4 * direction)) & 0xF) - 1; }
constexpr std::int64_t StepY(int direction) { return static_cast<std::int64_t>((kPackedDy >> (4 * direction)) & 0xF) - 1; }
constexpr bool PackedStepsMatchTables() {
  for (int direction = 0; direction <= 8; ++direction) {
    if (StepX(direction) != kDx[direction] || StepY(direction) != kDy[direction]) return false;
  }
  return true;
}
static_assert(PackedStepsMatchTables());

// The neighbour mask (see DarkNeighbours) of every 3 x 3 block of pixels, indexed by the block's
// rows above, level with and below the centre, three bits each, the left pixel the highest.
struct NeighbourMaskTable {
  std::uint8_t mask[512]{};
};

constexpr NeighbourMaskTable MakeNeighbourMaskTable() {
  NeighbourMaskTable table;
  for (unsigned block = 0; block < 512; ++block) {
    const unsigned above = block >> 6;
    const unsigned level = (block >> 3) & 7u;
    const unsigned below = block & 7u;
    auto pixel = [&](int dx, int dy) {
      const unsigned rowBits = dy < 0 ? above : dy > 0 ? below : level;
      return (rowBits >> (1 - dx)) & 1u;
    };
    unsigned mask = 0;
    for (int direction = 1; direction <= 8; ++direction) mask |= pixel(kDx[direction], kDy[direction]) << (direction - 1);
    table.mask[block] = static_cast<std::uint8_t>(mask);
  }
  return table;
}

constexpr NeighbourMaskTable kNeighbourMask = MakeNeighbourMaskTable();

// Bit d - 1 set when the neighbour of (x, y) in direction d is dark; `row` is picture row y.
unsigned DarkNeighbours(const BitPlane& plane, std::int64_t x, std::int64_t y, const std::uint8_t* row) {
  if (static_cast<std::uint64_t>(x - 1) >= std::uint64_t{plane.width} - 2 ||
      static_cast<std::uint64_t>(y - 1) >= std::uint64_t{plane.height} - 2) {
    // At the picture's edge (or in a picture too small to have an inside): pixel by pixel,
    // outside pixels light.
    unsigned mask = 0;
    for (int direction = 1; direction <= 8; ++direction) {
      if (plane.IsDark(x + kDx[direction], y + kDy[direction])) mask |= 1u << (direction - 1);
    }
    return mask;
  }
  // Inside: the three pixels x - 1 .. x + 1 of each row, read from the one or two bytes that hold
  // them; bit 2 is the left pixel, bit 0 the right one. Rows are stored bottom-up, so the row
  // above lies one stride further on.
  const auto left = static_cast<std::uint32_t>(x - 1);
  const std::uint32_t firstByte = left / 8;
  const std::uint32_t lastByte = (left + 2) / 8;
  const unsigned flip = plane.darkMask != 0 ? 0xFFFFu : 0u;
  const unsigned shift = 13 - left % 8;
  auto three = [&](const std::uint8_t* bytes) {
    const unsigned pair = (static_cast<unsigned>(bytes[firstByte]) << 8 | bytes[lastByte]) ^ flip;
    return (pair >> shift) & 7u;
  };
  return kNeighbourMask.mask[three(row + plane.stride) << 6 | three(row) << 3 | three(row - plane.stride)];
}

// The first dark direction in a neighbour mask, testing directions from `from` clockwise; 0 when
// none. Tabled for every start direction and mask, so a step costs one look-up here.
struct FirstDarkTable {
  std::uint8_t direction[9][256]{};
};

constexpr FirstDarkTable MakeFirstDarkTable() {
  FirstDarkTable table;
  for (int from = 1; from <= 8; ++from) {
    for (unsigned mask = 0; mask < 256; ++mask) {
      for (int tested = 0, d = from; tested < 8; ++tested, d = d % 8 + 1) {
        if (mask & (1u << (d - 1))) {
          table.direction[from][mask] = static_cast<std::uint8_t>(d);
          break;
        }
      }
    }
  }
  return table;
}

constexpr FirstDarkTable kFirstDark = MakeFirstDarkTable();

int FirstDarkDirection(unsigned mask, int from) { return kFirstDark.direction[from][mask]; }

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
  // Picture row y, moved along with y. Only dereferenced while y lies inside the picture.
  const std::uint8_t* row = plane.storedRows + (static_cast<std::int64_t>(plane.height) - 1 - y) *
                                                   static_cast<std::int64_t>(plane.stride);
  const auto stride = static_cast<std::ptrdiff_t>(plane.stride);
  record(x, y);
  const int firstCode = FirstDarkDirection(DarkNeighbours(plane, x, y, row), 1);
  if (firstCode == 0) return 0;

  std::size_t steps = 0;
  int direction = firstCode;
  while (steps < maximumSteps) {
    const std::int64_t dy = StepY(direction);
    x += StepX(direction);
    y += dy;
    row -= dy * stride;
    ++steps;
    // Resume just clockwise of the pixel we came from.
    const int next = FirstDarkDirection(DarkNeighbours(plane, x, y, row), (direction + 4) % 8 + 1);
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
