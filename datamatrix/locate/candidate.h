#pragma once

#include <cstdint>
#include <vector>

namespace dmreader {

// Per row (left, right) or per column (top, bottom) of a candidate's box, the outermost
// boundary position the trace reached.
using EdgeProfile = std::vector<std::uint32_t>;

// One 8-connected group of dark pixels.
struct Candidate {
  // Bounding box, inclusive.
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t right = 0;
  std::uint32_t bottom = 0;
  // A pixel of the group's top row on its outer boundary; the boundary trace starts here.
  std::uint32_t startColumn = 0;
  std::uint32_t startRow = 0;
  // Dark pixel count while the group grows; an integer, since the page's background group in
  // the inverted pass adds to it once per run and a floating-point sum is a slow chain.
  std::uint64_t area = 0;
  // area / box area, set when the group is complete.
  double fillRatio = 0.0;
  Candidate* next = nullptr;
  // While the group grows: how many runs of the previous and of the current row list refer to
  // it. The group is complete when its last previous-row run has no continuation.
  std::uint32_t previousRowRuns = 0;
  std::uint32_t currentRowRuns = 0;
  // Kept last: the row merging touches only the fields above, which then share a cache line.
  // Empty until traced, and left empty when tracing ran out of memory.
  EdgeProfile leftProfile;    // per box row, the smallest boundary column
  EdgeProfile topProfile;     // per box column, the smallest boundary row
  EdgeProfile rightProfile;   // per box row, the largest boundary column
  EdgeProfile bottomProfile;  // per box column, the largest boundary row

  std::uint32_t width() const { return right - left + 1; }
  std::uint32_t height() const { return bottom - top + 1; }
  bool hasProfiles() const { return !leftProfile.empty(); }
};

// Limits a complete group has to meet to become a candidate; 0 disables a limit.
struct CandidateLimits {
  std::uint16_t minimumWidth = 33;
  std::uint16_t minimumHeight = 33;
  std::uint16_t maximumWidth = 0;
  std::uint16_t maximumHeight = 0;
  double minimumFill = 0.1;
  double maximumFill = 0.85;
  bool traceProfiles = true;
};

}  // namespace dmreader
