#pragma once

#include <cstddef>
#include <cstdint>

#include "locate/bit_plane.h"
#include "locate/candidate.h"

namespace dmreader {

// Traces the outer boundary of a candidate clockwise from its start pixel as an 8-direction
// chain and records, per box row and column, the outermost boundary positions in its four
// edge profiles. Returns 0, or 10 when the profiles cannot be allocated (the candidate is then
// left without profiles).
//
// The chain is bounded by 2 x box width x box height steps; a boundary longer than that (which
// only contrived shapes reach) is cut off there, so the trace always ends.
std::uint16_t TraceProfiles(Candidate& candidate, const BitPlane& plane);

// The same trace with an explicit step bound; returns the number of chain steps taken.
std::size_t TraceBoundary(Candidate& candidate, const BitPlane& plane, std::size_t maximumSteps);

}  // namespace dmreader
