#pragma once

#include <cstdint>

#include "locate/candidate.h"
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

// Limits each corner to the picture; the edges and the L corner stay as fitted.
void ClampCorners(LocatedSymbol& symbol, std::uint32_t imageWidth, std::uint32_t imageHeight);

}  // namespace dmreader
