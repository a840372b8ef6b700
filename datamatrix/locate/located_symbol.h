#pragma once

#include <cstdint>

namespace dmreader {

// A point in picture coordinates: x from the left, y from the top row of the picture.
struct Point {
  double x = 0.0;
  double y = 0.0;
};

// A straight edge fitted to one side of a candidate's boundary profile.
struct EdgeSegment {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  // How many profile samples the straight edge covers; used as the edge's length in pixels.
  double length = 0.0;
};

// Where a symbol lies in the picture under one hypothesis about its solid L border.
// Corners run clockwise as seen in the picture; corner4 is the corner of the L, corner1 the
// far end of the solid edge that starts the top timing edge. The size checks read the two edge
// lengths and the corners; the decoders read the corners only.
struct LocatedSymbol {
  EdgeSegment horizontalEdge;
  EdgeSegment verticalEdge;
  double lCornerX = 0.0;
  double lCornerY = 0.0;
  std::uint8_t orientationCase = 0;
  Point corner1;
  Point corner2;
  Point corner3;
  Point corner4;
};

}  // namespace dmreader
