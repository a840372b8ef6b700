/*
 * Hands out candidates from blocks of kBlockSize allocated together, linking unused ones into a
 * free list through their next field; Take pops the list head, adding a block when it is empty,
 * and Give resets a candidate and pushes it back.
 */
#include "locate/candidate_pool.h"

#include <new>

namespace dmreader {

Candidate* CandidatePool::Take() {
  if (free_ == nullptr) {
    try {
      // Reserving first keeps push_back from throwing once the block exists, so the block's free
      // list is never left pointing into freed memory.
      blocks_.reserve(blocks_.size() + 1);
      std::unique_ptr<Candidate[]> block(new (std::nothrow) Candidate[kBlockSize]);
      if (!block) return nullptr;
      for (std::size_t i = 0; i < kBlockSize; ++i) {
        block[i].next = (i + 1 < kBlockSize) ? &block[i + 1] : nullptr;
      }
      free_ = &block[0];
      blocks_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  Candidate* candidate = free_;
  free_ = candidate->next;
  candidate->next = nullptr;
  return candidate;
}

void CandidatePool::Give(Candidate* candidate) {
  *candidate = Candidate{};
  candidate->next = free_;
  free_ = candidate;
}

}  // namespace dmreader
