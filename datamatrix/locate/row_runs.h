#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "locate/bit_plane.h"

namespace dmreader {

struct Candidate;

// A maximal horizontal sequence of dark pixels in one picture row, clipped to the search area,
// and the candidate (connected group) it currently belongs to.
struct Run {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  Candidate* candidate = nullptr;
};

// Replaces runs with the dark runs of picture row y between columns firstColumn and lastColumn
// inclusive, in column order, followed by the sentinel run (both ends lastColumn + 2) that closes
// every row list. A run still open at lastColumn ends there.
//
// Pages are mostly white and symbols mostly solid, so the extractor never walks pixel by pixel:
// it reads the row 64 pixels at a time and visits only the run borders in each word, so whole
// stretches that are all light outside a run, or all dark inside one, cost one load.
void ExtractRowRuns(const BitPlane& plane, std::uint32_t y, std::uint32_t firstColumn,
                    std::uint32_t lastColumn, std::vector<Run>& runs);

// Room a row list needs between firstColumn and lastColumn: every other pixel dark, plus the
// sentinel.
inline std::size_t RowRunCapacity(std::uint32_t firstColumn, std::uint32_t lastColumn) {
  return static_cast<std::size_t>(lastColumn - firstColumn) / 2 + 2;
}

// As above, writing into `runs`, which holds at least RowRunCapacity runs; returns how many runs
// were written, the sentinel included. The row merging calls this once per row, so it writes
// straight into a buffer sized once per search instead of growing a list.
std::size_t ExtractRowRuns(const BitPlane& plane, std::uint32_t y, std::uint32_t firstColumn,
                           std::uint32_t lastColumn, Run* runs);

// The sentinel that ends a row list for a search area ending at lastColumn.
inline Run SentinelRun(std::uint32_t lastColumn) { return Run{lastColumn + 2, lastColumn + 2, nullptr}; }

}  // namespace dmreader
