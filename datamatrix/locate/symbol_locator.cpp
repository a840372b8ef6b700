/*
 * Turns one candidate's edge profiles into a located symbol. The hypothesis picks a vertical and a
 * horizontal profile, a line is fitted to each, and the two lines are intersected at the L corner.
 * The corner must lie near an end of both lines; the far ends then give the orientation and the
 * clockwise corners, and the fourth corner completes a parallelogram. CandidateEdges caches each
 * side's fit so all four hypotheses share them, while the three-argument LocateSymbol fits both
 * sides again on every call.
 */
#include "locate/symbol_locator.h"

#include <algorithm>

#include "locate/edge_fit.h"

namespace dmreader {
namespace {

// Whole pixels by adding 0.5 and truncating toward zero, never negative.
double RoundToPixel(double value) {
  const double rounded = static_cast<double>(static_cast<long long>(value + 0.5));
  return rounded < 0 ? 0.0 : rounded;
}

double SquaredDistance(double ax, double ay, double bx, double by) {
  return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

Point StartOf(const EdgeSegment& edge) { return {edge.x1, edge.y1}; }
Point EndOf(const EdgeSegment& edge) { return {edge.x2, edge.y2}; }

bool UsesLeft(int hypothesis) { return hypothesis == 0 || hypothesis == 1; }
bool UsesTop(int hypothesis) { return hypothesis == 0 || hypothesis == 2; }

// Intersects the two fitted edges and numbers the corners; see LocateSymbol.
std::uint16_t LocateFromEdges(const Candidate& candidate, const ProfileLine& v, const ProfileLine& h,
                              LocatedSymbol& symbol) {
  // An edge with equal start and end has no span along its axis, so the slope divisions below
  // would divide by zero.
  if (v.start == v.end || h.start == h.end) return kLocateRejected;

  const double left = candidate.left;
  const double top = candidate.top;
  EdgeSegment& vertical = symbol.verticalEdge;
  // Positions along each profile are offsets into the candidate's box and become image coordinates
  // by adding its top or left; the value across the edge is taken from the fit unchanged.
  vertical = {v.ValueAt(v.start), top + v.start, v.ValueAt(v.end), top + v.end, v.length};
  EdgeSegment& horizontal = symbol.horizontalEdge;
  horizontal = {left + h.start, h.ValueAt(h.start), left + h.end, h.ValueAt(h.end), h.length};

  // Vertical edge as x = e + f*y, horizontal edge as y = o + r*x.
  const double f = (vertical.x2 - vertical.x1) / (vertical.y2 - vertical.y1);
  const double e = (vertical.x1 * vertical.y2 - vertical.x2 * vertical.y1) /
                   (vertical.y2 - vertical.y1);
  const double r = (horizontal.y2 - horizontal.y1) / (horizontal.x2 - horizontal.x1);
  const double o = (horizontal.y1 * horizontal.x2 - horizontal.y2 * horizontal.x1) /
                   (horizontal.x2 - horizontal.x1);
  // Substituting one line into the other gives x(1 - rf) = e + fo. For example, the vertical x =
  // 10 (f 0, e 10) and the horizontal y = 50 (r 0, o 50) give determinant 1 and the corner (10,
  // 50). Parallel edges give 0 and are rejected.
  const double determinant = 1 - r * f;
  if (determinant == 0) return kLocateRejected;
  const double cx = RoundToPixel((e + f * o) / determinant);
  const double cy = RoundToPixel((o + r * e) / determinant);
  symbol.lCornerX = cx;
  symbol.lCornerY = cy;

  // The L corner has to lie near one end of each edge.
  const double tolerance = 0.1 * (horizontal.length + vertical.length);
  // Squared values are compared to avoid square roots; edges 40 and 60 long give a tolerance of 10
  // pixels, squared 100.
  const double toleranceSquared = tolerance * tolerance;
  const double nearVertical = std::min(SquaredDistance(cx, cy, vertical.x1, vertical.y1),
                                       SquaredDistance(cx, cy, vertical.x2, vertical.y2));
  const double nearHorizontal = std::min(SquaredDistance(cx, cy, horizontal.x1, horizontal.y1),
                                         SquaredDistance(cx, cy, horizontal.x2, horizontal.y2));
  if (nearVertical > toleranceSquared || nearHorizontal > toleranceSquared) {
    return kLocateRejected;
  }

  // Which ends of the edges lie away from the L corner decides how the symbol is turned.
  const int horizontalFarEndIsSecond = std::abs(horizontal.x2 - cx) > std::abs(horizontal.x1 - cx);
  const int verticalFarEndIsSecond = std::abs(vertical.y2 - cy) > std::abs(vertical.y1 - cy);
  constexpr std::uint8_t kCaseOf[4] = {0, 1, 3, 2};
  // The index is hFar + 2*vFar. With both far ends second the index is 3, which maps to case 2.
  symbol.orientationCase = kCaseOf[horizontalFarEndIsSecond + 2 * verticalFarEndIsSecond];

  // Corners 1 and 3 are the far ends of the edges, chosen so that 1, 2, 3, 4 run clockwise.
  Point corner1;
  Point corner3;
  switch (symbol.orientationCase) {
    case 0:  // L corner at the bottom right
      corner1 = StartOf(horizontal);
      corner3 = StartOf(vertical);
      break;
    case 1:  // L corner at the bottom left (upright)
      corner1 = StartOf(vertical);
      corner3 = EndOf(horizontal);
      break;
    case 2:  // L corner at the top left
      corner1 = EndOf(horizontal);
      corner3 = EndOf(vertical);
      break;
    default:  // L corner at the top right
      corner1 = EndOf(vertical);
      corner3 = StartOf(horizontal);
      break;
  }
  symbol.corner1 = corner1;
  symbol.corner3 = corner3;
  symbol.corner4 = {cx, cy};
  // The parallelogram is completed as corner1 + corner3 - corner4. With corner4 (10,50), corner1
  // (10,10) and corner3 (50,50), corner2 is (50,10).
  symbol.corner2 = {corner1.x + corner3.x - cx, corner1.y + corner3.y - cy};
  // 0 is success; the only failure value is kLocateRejected.
  return 0;
}

}  // namespace

// The side index selects one cache slot: 0 left, 1 right, 2 top, 3 bottom. The first request fits
// the line, and later ones return the stored line.
const ProfileLine& CandidateEdges::Fitted(int side, const EdgeProfile& profile) {
  if (!fitted_[side]) {
    lines_[side] = FitEdge(profile);
    fitted_[side] = true;
  }
  return lines_[side];
}

const ProfileLine& CandidateEdges::Vertical(int hypothesis) {
  return UsesLeft(hypothesis) ? Fitted(0, candidate_.leftProfile) : Fitted(1, candidate_.rightProfile);
}

const ProfileLine& CandidateEdges::Horizontal(int hypothesis) {
  return UsesTop(hypothesis) ? Fitted(2, candidate_.topProfile) : Fitted(3, candidate_.bottomProfile);
}

std::uint16_t LocateSymbol(const Candidate& candidate, int hypothesis, LocatedSymbol& symbol) {
  if (!candidate.hasProfiles() || hypothesis < 0 || hypothesis >= kHypothesisCount) {
    return kLocateRejected;
  }
  // Both profiles are fitted on every call; CandidateEdges avoids refitting across hypotheses.
  const ProfileLine v = FitEdge(UsesLeft(hypothesis) ? candidate.leftProfile : candidate.rightProfile);
  const ProfileLine h = FitEdge(UsesTop(hypothesis) ? candidate.topProfile : candidate.bottomProfile);
  return LocateFromEdges(candidate, v, h, symbol);
}

std::uint16_t LocateSymbol(const Candidate& candidate, int hypothesis, CandidateEdges& edges,
                           LocatedSymbol& symbol) {
  if (!candidate.hasProfiles() || hypothesis < 0 || hypothesis >= kHypothesisCount) {
    return kLocateRejected;
  }
  return LocateFromEdges(candidate, edges.Vertical(hypothesis), edges.Horizontal(hypothesis), symbol);
}

void ClampCorners(LocatedSymbol& symbol, std::uint32_t imageWidth, std::uint32_t imageHeight) {
  // A zero dimension makes its bound 0, so every coordinate on that axis clamps to 0. The bound
  // stays at least 0, which keeps std::clamp's low bound no greater than its high bound.
  const double maxX = imageWidth == 0 ? 0.0 : imageWidth - 1.0;
  const double maxY = imageHeight == 0 ? 0.0 : imageHeight - 1.0;
  for (Point* corner : {&symbol.corner1, &symbol.corner2, &symbol.corner3, &symbol.corner4}) {
    corner->x = std::clamp(corner->x, 0.0, maxX);
    corner->y = std::clamp(corner->y, 0.0, maxY);
  }
}

}  // namespace dmreader
