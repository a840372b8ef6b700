#pragma once

#include <cstdint>
#include <vector>

namespace dmreader {

// A straight edge fitted to a profile v[0..n], in profile space: index k against value v[k].
struct ProfileLine {
  int start = 0;  // first index of the straight piece
  int end = 0;    // last index of the straight piece
  double slope = 0.0;
  double intercept = 0.0;
  // Samples the piece covers, plus one for each side on which growing stopped at a bend.
  double length = 0.0;

  double ValueAt(double k) const { return slope * k + intercept; }
};

// Squared Euclidean distance from (px, py) to the segment (ax, ay)-(bx, by): to the foot of the
// perpendicular when it falls on the segment, otherwise to the nearer end. The same value for the
// same arguments wherever it is called, on every target.
double SquaredDistanceToSegment(double px, double py, double ax, double ay, double bx, double by);

// The indices at which a profile bends by more than 2.5 pixels from the straight line between
// its neighbouring bends (recursive splitting, one level per sweep), in increasing order; the
// first and last index are always included.
std::vector<int> SplitIntoStraightPieces(const std::vector<std::uint32_t>& profile);

// Fits the edge of one side of a candidate: the longest straight piece of the profile, grown
// over neighbouring pieces of nearly the same slope, then a least-squares line through its
// samples. A profile needs at least one sample.
ProfileLine FitEdge(const std::vector<std::uint32_t>& profile);

}  // namespace dmreader
