#pragma once

#include <cstdint>
#include <vector>

#include "locate/bit_plane.h"
#include "locate/candidate.h"
#include "locate/candidate_pool.h"
#include "locate/row_runs.h"

namespace dmreader {

// The rectangle one search pass looks at, inclusive, in picture coordinates.
struct SearchArea {
  std::uint32_t firstColumn = 0;
  std::uint32_t firstRow = 0;
  std::uint32_t lastColumn = 0;
  std::uint32_t lastRow = 0;
};

// Finds the connected groups of dark pixels in a search area that are of plausible size and
// density for a symbol. Rows are scanned top to bottom; each row's runs are merged with the
// previous row's runs, so a group is known to be complete in the first row that does not
// continue it. Accepted candidates are listed newest first: the group completed lowest in the
// picture comes first, and groups completed in the same row come right to left.
class CandidateSearch {
 public:
  explicit CandidateSearch(CandidateLimits limits = {}) : limits_(limits) {}
  CandidateSearch(const CandidateSearch&) = delete;
  CandidateSearch& operator=(const CandidateSearch&) = delete;

  // Fills the candidate list. The plane's outermost pixel frame must be light, so that no group
  // touches the picture border. A last row or column equal to the picture height or width is
  // lowered by one; the last row itself is never read, it closes every open group.
  // Returns 0, or 10 when memory ran out (the list then holds what was accepted so far).
  std::uint16_t Find(const BitPlane& plane, SearchArea area);

  Candidate* head() const { return head_; }
  int count() const { return count_; }

 private:
  std::uint16_t MergeRow(const BitPlane& plane, std::uint32_t y);
  void Join(Run& q, Candidate* candidate, bool widenRight);
  // Merges the group `from` into `into` while the previous-row walk stands at previousFrom and
  // the current-row walk at currentUpTo.
  void MergeInto(Candidate* from, Candidate* into, std::size_t previousFrom, std::size_t currentUpTo);
  void Complete(const BitPlane& plane, Candidate* candidate, std::uint32_t y);

  CandidateLimits limits_;
  CandidatePool pool_;
  Candidate* head_ = nullptr;
  int count_ = 0;
  // Row lists, sized once per search to the longest possible row; the counts say how much of
  // each holds the row, sentinel included.
  std::vector<Run> previous_;
  std::vector<Run> current_;
  std::size_t previousCount_ = 0;
  std::size_t currentCount_ = 0;
};

}  // namespace dmreader
