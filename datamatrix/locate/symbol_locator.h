#pragma once

#include <cstdint>

#include "locate/candidate.h"
#include "locate/edge_fit.h"
#include "locate/located_symbol.h"

namespace dmreader {

inline constexpr std::uint16_t kLocateRejected = 10001;

// Which sides of the candidate's box carry the solid L border under hypothesis 0..3:
// 0 left and top, 1 left and bottom, 2 right and top, 3 right and bottom.
inline constexpr int kHypothesisCount = 4;

// Fits the two solid edges of hypothesis 0..3 to the candidate's profiles, intersects them in
// the L corner and numbers the four corners clockwise, corner 4 at the L corner. Returns 0, or
// 10001 when the candidate has no profiles, the edges do not meet, or they meet too far from
// their ends to be the two sides of one L.
std::uint16_t LocateSymbol(const Candidate& candidate, int hypothesis, LocatedSymbol& symbol);

// The edges fitted to a candidate's four profiles, each fitted when first asked for. The four
// hypotheses use each profile twice, and a fit depends on its profile only, so one search fits
// each side of a candidate at most once.
class CandidateEdges {
 public:
  explicit CandidateEdges(const Candidate& candidate) : candidate_(candidate) {}

  // The edge of the vertical (left or right) and horizontal (top or bottom) side of hypothesis
  // 0..3, as LocateSymbol fits them.
  const ProfileLine& Vertical(int hypothesis);
  const ProfileLine& Horizontal(int hypothesis);

 private:
  const ProfileLine& Fitted(int side, const EdgeProfile& profile);

  const Candidate& candidate_;
  ProfileLine lines_[4];
  bool fitted_[4] = {false, false, false, false};
};

// LocateSymbol with the candidate's edges taken from `edges`: the same result, fitting each side
// once over all four hypotheses.
std::uint16_t LocateSymbol(const Candidate& candidate, int hypothesis, CandidateEdges& edges,
                           LocatedSymbol& symbol);

// Limits each corner to the picture; the edges and the L corner stay as fitted.
void ClampCorners(LocatedSymbol& symbol, std::uint32_t imageWidth, std::uint32_t imageHeight);

}  // namespace dmreader
