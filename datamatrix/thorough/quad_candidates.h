#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "locate/located_symbol.h"
#include "thorough/grey_picture.h"

namespace dmreader::thorough {

// A four-sided outline that may be a symbol, in the continuous coordinates of the picture it was
// found in (pixel (x, y) covers [x, x + 1) x [y, y + 1)). Corners run clockwise as seen.
struct QuadCandidate {
  std::array<Point, 4> corners;
};

// Outlines of dark groups in a w x h picture of dark (non-zero) and light pixels, row-major from
// the top (the local threshold's output): every group of dark pixels joined within 2 pixels that
// is large enough for a symbol, whose convex hull is close to a quadrilateral and partly filled, gives one candidate. The quadrilateral's sides follow the
// longest straight stretches of the hull, which for a symbol are its solid finder edges and the
// outer ends of its timing modules, so a corner cut off by a light module is restored and a
// picture taken at a slant keeps its four independent edges.
std::vector<QuadCandidate> FindQuadCandidates(const std::vector<std::uint8_t>& dark, std::uint32_t w,
                                              std::uint32_t h);

// Convex hull, clockwise as seen (y downwards), of a point set; collinear points are dropped.
std::vector<Point> ConvexHull(std::vector<Point> points);

}  // namespace dmreader::thorough
