#include "image/split_histogram.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dmreader {

SplitHistogram::SplitHistogram(std::uint8_t paper)
    : windowFirst_(paper < kWindow / 2 ? 0u : paper > 255 - kWindow / 2 ? 256u - kWindow : paper - kWindow / 2 + 1u) {}

// Byte order does not matter here: every byte is counted once, whichever lane takes it.
void SplitHistogram::AddSixteen(const std::uint8_t* grey) {
  for (int half = 0; half < 2; ++half) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, grey + 8 * half, 8);
    const auto low = static_cast<std::uint32_t>(eight);
    const auto high = static_cast<std::uint32_t>(eight >> 32);
    ++lanes_[0][low & 0xFF];
    ++lanes_[1][(low >> 8) & 0xFF];
    ++lanes_[2][(low >> 16) & 0xFF];
    ++lanes_[3][low >> 24];
    ++lanes_[0][high & 0xFF];
    ++lanes_[1][(high >> 8) & 0xFF];
    ++lanes_[2][(high >> 16) & 0xFF];
    ++lanes_[3][high >> 24];
  }
}

void SplitHistogram::Add(const std::uint8_t* grey, std::uint32_t count) {
  // Locals, not the members, so that the counter increments need not reload them.
  std::uint64_t windowCount = 0;
  std::uint64_t windowSum = 0;
  std::uint32_t x = 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(static_cast<char>(windowFirst_));
  const __m128i lastOffset = _mm_set1_epi8(kWindow - 1);
  const __m128i zero = _mm_setzero_si128();
  __m128i sums = zero;  // two 64-bit level sums
  for (; x + 16 <= count; x += 16) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
    // Offsets into the window; a level below the window wraps round to a large offset.
    const __m128i offsets = _mm_sub_epi8(sixteen, first);
    const __m128i inWindow = _mm_cmpeq_epi8(_mm_min_epu8(offsets, lastOffset), offsets);
    if (_mm_movemask_epi8(inWindow) == 0xFFFF) {
      sums = _mm_add_epi64(sums, _mm_sad_epu8(sixteen, zero));
      windowCount += 16;
    } else {
      // Print among the paper: all sixteen one by one, the paper levels among them too.
      AddSixteen(grey + x);
    }
  }
  alignas(16) std::uint64_t halves[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(halves), sums);
  windowSum += halves[0] + halves[1];
#endif
  for (; x < count; ++x) {
    const std::uint32_t level = grey[x];
    if (level - windowFirst_ < kWindow) {
      ++windowCount;
      windowSum += level;
    } else {
      ++lanes_[x & 3][level];
    }
  }
  windowCount_ += windowCount;
  windowSum_ += windowSum;
}

std::optional<std::uint32_t> SplitHistogram::Threshold() const {
  GreyHistogram outside{};
  for (const GreyHistogram& lane : lanes_) {
    for (std::size_t level = 0; level < outside.size(); ++level) outside[level] += lane[level];
  }
  const std::uint32_t windowLast = windowFirst_ + kWindow - 1;
  return IterateMeans([&](std::uint32_t threshold) -> std::optional<ClassSums> {
    ClassSums sums;
    if (threshold >= windowFirst_ && threshold < windowLast) return std::nullopt;
    for (std::uint32_t level = 0; level < 256; ++level) {
      if (level <= threshold) {
        sums.lowCount += outside[level];
        sums.lowSum += static_cast<std::uint64_t>(level) * outside[level];
      } else {
        sums.highCount += outside[level];
        sums.highSum += static_cast<std::uint64_t>(level) * outside[level];
      }
    }
    if (threshold < windowFirst_) {
      sums.highCount += windowCount_;
      sums.highSum += windowSum_;
    } else {
      sums.lowCount += windowCount_;
      sums.lowSum += windowSum_;
    }
    return sums;
  });
}

}  // namespace dmreader
