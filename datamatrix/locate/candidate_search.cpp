#include "locate/candidate_search.h"

#include <algorithm>
#include <new>

#include "locate/boundary_trace.h"

namespace dmreader {
namespace {

constexpr std::uint16_t kOk = 0;
constexpr std::uint16_t kOutOfMemory = 10;

// One pixel of slack on either side makes diagonal neighbours touch (8-connectivity).
bool Touch(const Run& a, const Run& b) { return a.last + 1 >= b.first && b.last + 1 >= a.first; }

bool WithinLimit(double value, double minimum, double maximum) {
  return (minimum == 0 || value >= minimum) && (maximum == 0 || value <= maximum);
}

}  // namespace

std::uint16_t CandidateSearch::Find(const BitPlane& plane, SearchArea area) {
  if (plane.width == 0 || plane.height == 0) return kOk;
  if (area.lastRow == plane.height) --area.lastRow;
  if (area.lastColumn == plane.width) --area.lastColumn;
  area.lastRow = std::min(area.lastRow, plane.height - 1);
  area.lastColumn = std::min(area.lastColumn, plane.width - 1);
  if (area.firstRow > area.lastRow || area.firstColumn > area.lastColumn) return kOk;

  try {
    const std::size_t capacity = RowRunCapacity(area.firstColumn, area.lastColumn);
    if (previous_.size() < capacity) previous_.resize(capacity);
    if (current_.size() < capacity) current_.resize(capacity);
    previous_[0] = SentinelRun(area.lastColumn);
    previousCount_ = 1;
    for (std::uint32_t y = area.firstRow; y <= area.lastRow; ++y) {
      if (y == area.lastRow) {
        current_[0] = SentinelRun(area.lastColumn);
        currentCount_ = 1;
      } else {
        currentCount_ = ExtractRowRuns(plane, y, area.firstColumn, area.lastColumn, current_.data());
      }
      if (MergeRow(plane, y) != kOk) return kOutOfMemory;
      std::swap(previous_, current_);
      std::swap(previousCount_, currentCount_);
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  return kOk;
}

// Walks the previous row's runs r and the current row's runs q left to right, both lists ending
// in their sentinel.
std::uint16_t CandidateSearch::MergeRow(const BitPlane& plane, std::uint32_t y) {
  const std::uint32_t sentinelFirst = current_[currentCount_ - 1].first;
  std::size_t i = 0;
  std::size_t j = 0;
  while (previous_[i].first != sentinelFirst || current_[j].first != sentinelFirst) {
    Run& r = previous_[i];
    Run& q = current_[j];
    if (q.last + 1 < r.first) {
      // q lies wholly left of r: a new group starts here.
      Candidate* candidate = pool_.Take();
      if (candidate == nullptr) return kOutOfMemory;
      candidate->left = q.first;
      candidate->top = y;
      candidate->right = q.last;
      candidate->startColumn = q.first;
      candidate->startRow = y;
      candidate->area = q.last - q.first + 1;
      candidate->currentRowRuns = 1;
      q.candidate = candidate;
      ++j;
    } else if (r.last + 1 < q.first) {
      // r lies wholly left of q and nothing further right can continue it.
      Candidate* candidate = r.candidate;
      if (candidate != nullptr) {
        if (candidate->previousRowRuns <= 1) {
          Complete(plane, candidate, y);
        } else {
          --candidate->previousRowRuns;
        }
      }
      r.candidate = nullptr;
      ++i;
    } else {
      // r and q touch; neither is the sentinel here, so both have a successor.
      const bool rTouchesNext = Touch(r, current_[j + 1]);
      const bool qTouchesNext = Touch(q, previous_[i + 1]);
      if (!rTouchesNext && !qTouchesNext) {
        Join(q, r.candidate, true);
        ++i;
        ++j;
      } else if (!rTouchesNext) {
        // q bridges r and the next previous run: their groups become one.
        Candidate* other = previous_[i + 1].candidate;
        if (r.candidate != other) MergeInto(r.candidate, other, i, j);
        ++i;
      } else {
        // r continues further right; q lies within r's reach on the right.
        Join(q, r.candidate, false);
        ++j;
      }
    }
  }

  // The current list becomes the previous one. Every run but the sentinel now has a group.
  // Later runs of the same group find the count already moved and leave it; written without a
  // branch, since whether a run is its group's first in the row follows no pattern.
  for (std::size_t k = 0; k + 1 < currentCount_; ++k) {
    Candidate* candidate = current_[k].candidate;
    const std::uint32_t runs = candidate->currentRowRuns;
    const std::uint32_t keep = static_cast<std::uint32_t>(runs != 0) - 1;  // all ones if moved already
    candidate->previousRowRuns = runs | (candidate->previousRowRuns & keep);
    candidate->currentRowRuns = 0;
  }
  return kOk;
}

void CandidateSearch::Join(Run& q, Candidate* candidate, bool widenRight) {
  q.candidate = candidate;
  candidate->left = std::min(candidate->left, q.first);
  if (widenRight) candidate->right = std::max(candidate->right, q.last);
  candidate->area += q.last - q.first + 1;
  ++candidate->currentRowRuns;
}

void CandidateSearch::MergeInto(Candidate* from, Candidate* into, std::size_t previousFrom,
                                std::size_t currentUpTo) {
  into->left = std::min(into->left, from->left);
  into->right = std::max(into->right, from->right);
  // The group's start pixel stays on its top row, where the boundary trace must begin.
  if (from->top < into->top) {
    into->top = from->top;
    into->startColumn = from->startColumn;
    into->startRow = from->startRow;
  }
  into->area += from->area;
  into->previousRowRuns += from->previousRowRuns;
  into->currentRowRuns += from->currentRowRuns;
  // Previous-row runs already walked are never read again, and current-row runs from q on have
  // no group yet; only the rest can refer to `from`.
  for (std::size_t i = previousFrom; i < previousCount_; ++i) {
    if (previous_[i].candidate == from) previous_[i].candidate = into;
  }
  for (std::size_t j = 0; j < currentUpTo; ++j) {
    if (current_[j].candidate == from) current_[j].candidate = into;
  }
  pool_.Give(from);
}

void CandidateSearch::Complete(const BitPlane& plane, Candidate* candidate, std::uint32_t y) {
  candidate->bottom = y - 1;
  candidate->previousRowRuns = 0;
  const std::uint32_t width = candidate->width();
  const std::uint32_t height = candidate->height();
  candidate->fillRatio = static_cast<double>(candidate->area) / (static_cast<double>(width) * height);
  const bool accepted = WithinLimit(width, limits_.minimumWidth, limits_.maximumWidth) &&
                        WithinLimit(height, limits_.minimumHeight, limits_.maximumHeight) &&
                        WithinLimit(candidate->fillRatio, limits_.minimumFill, limits_.maximumFill);
  if (!accepted) {
    pool_.Give(candidate);
    return;
  }
  candidate->next = head_;
  head_ = candidate;
  ++count_;
  // A candidate whose profiles cannot be allocated stays listed; the locator skips it.
  if (limits_.traceProfiles) TraceProfiles(*candidate, plane);
}

}  // namespace dmreader
