#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "locate/candidate.h"

namespace dmreader {

// Candidates for one search pass. A page yields thousands of short-lived groups (letters,
// specks), so candidates come in blocks and go back to a free list instead of the heap; every
// block is released with the pool at the end of the pass.
class CandidatePool {
 public:
  static constexpr std::size_t kBlockSize = 1000;

  // A reset candidate; nullptr when no new block could be allocated.
  Candidate* Take();
  // Returns a candidate for reuse; its profiles are released.
  void Give(Candidate* candidate);

 private:
  std::vector<std::unique_ptr<Candidate[]>> blocks_;
  Candidate* free_ = nullptr;
};

}  // namespace dmreader
