#include "image/split_histogram.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dmreader {
namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;

}  // namespace

SplitHistogram::SplitHistogram(std::uint8_t paper)
    : windowStart_(static_cast<std::uint8_t>(paper < kWindow / 2 ? 0 : paper > 255 - kWindow / 2 ? 256 - kWindow
                                                                                                   : paper - kWindow / 2 + 1)) {}

// Byte order does not matter here: every byte is counted once, whichever lane takes it.
inline void SplitHistogram::AddEight(std::uint64_t eight) {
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

void SplitHistogram::Add(const std::uint8_t* grey, std::uint32_t count) {
  // Locals, not the members: the counters are of the same type, so the compiler would have to
  // reload members after every increment.
  std::uint32_t uniformLevel = uniformLevel_;
  std::uint32_t uniformCount = uniformCount_;
  std::uint32_t x = 0;
#if defined(__SSE2__)
  const __m128i windowStart = _mm_set1_epi8(static_cast<char>(windowStart_));
  const __m128i windowLast = _mm_set1_epi8(kWindow - 1);
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  for (; x + 16 <= count; x += 16) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
    const std::uint32_t first = grey[x];
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8(static_cast<char>(first)))) == 0xFFFF) {
      if (first != uniformLevel) {
        lanes_[0][uniformLevel] += uniformCount;
        uniformLevel = first;
        uniformCount = 0;
      }
      uniformCount += 16;
      continue;
    }
    // Offsets into the window; a level below the window wraps round to a large offset.
    const __m128i offsets = _mm_sub_epi8(sixteen, windowStart);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offsets, windowLast), offsets)) == 0xFFFF) {
      // Pair k is pixels 2k and 2k + 1: first offset times 32 plus second offset.
      const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(offsets, lowBytes), 5), _mm_srli_epi16(offsets, 8));
      alignas(16) std::uint16_t index[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(index), pairs);
      ++pairs_[0][index[0]];
      ++pairs_[1][index[1]];
      ++pairs_[2][index[2]];
      ++pairs_[3][index[3]];
      ++pairs_[0][index[4]];
      ++pairs_[1][index[5]];
      ++pairs_[2][index[6]];
      ++pairs_[3][index[7]];
      continue;
    }
    std::uint64_t eight = 0;
    std::memcpy(&eight, grey + x, 8);
    AddEight(eight);
    std::memcpy(&eight, grey + x + 8, 8);
    AddEight(eight);
  }
#endif
  for (; x + 8 <= count; x += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, grey + x, 8);
    const auto first = static_cast<std::uint32_t>(eight & 0xFF);
    if (eight == first * kEveryByte) {
      if (first != uniformLevel) {
        lanes_[0][uniformLevel] += uniformCount;
        uniformLevel = first;
        uniformCount = 0;
      }
      uniformCount += 8;
      continue;
    }
    AddEight(eight);
  }
  for (; x < count; ++x) ++lanes_[0][grey[x]];
  uniformLevel_ = uniformLevel;
  uniformCount_ = uniformCount;
}

GreyHistogram SplitHistogram::Sum() const {
  GreyHistogram histogram{};
  for (const GreyHistogram& lane : lanes_) {
    for (std::size_t level = 0; level < histogram.size(); ++level) histogram[level] += lane[level];
  }
  for (const auto& table : pairs_) {
    for (unsigned first = 0; first < kWindow; ++first) {
      for (unsigned second = 0; second < kWindow; ++second) {
        const std::uint32_t pairCount = table[first * kWindow + second];
        histogram[windowStart_ + first] += pairCount;
        histogram[windowStart_ + second] += pairCount;
      }
    }
  }
  histogram[uniformLevel_] += uniformCount_;
  return histogram;
}

}  // namespace dmreader
