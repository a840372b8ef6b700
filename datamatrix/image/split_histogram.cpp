#include "image/split_histogram.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dmreader {
namespace {

// The first level of a window of `size` levels around `level`, kept within 0..255.
std::uint32_t WindowFirst(std::uint32_t level, std::uint32_t size) {
  return level < size / 2 ? 0u : level > 255 - size / 2 ? 256u - size : level - size / 2 + 1u;
}

#if defined(__SSE2__)
// Lanes of `sixteen` whose level lies in first .. first + lastOffset, all ones. A level below the
// window wraps round to a large offset.
__m128i InWindow(__m128i sixteen, __m128i first, __m128i lastOffset) {
  const __m128i offsets = _mm_sub_epi8(sixteen, first);
  return _mm_cmpeq_epi8(_mm_min_epu8(offsets, lastOffset), offsets);
}

std::uint64_t SumOfHalves(__m128i sums) {
  alignas(16) std::uint64_t halves[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(halves), sums);
  return halves[0] + halves[1];
}
#endif

}  // namespace

ClassSums ClassSumsOf(const GreyHistogram& histogram, std::uint32_t threshold) {
  ClassSums sums;
  for (std::uint32_t level = 0; level < 256; ++level) {
    sums.Add(level <= threshold, histogram[level], static_cast<std::uint64_t>(level) * histogram[level]);
  }
  return sums;
}

SplitHistogram::SplitHistogram(std::uint8_t paper, std::uint8_t ink) {
  paper_.first = WindowFirst(paper, kWindow);
  paper_.size = kWindow;
  const std::uint32_t paperEnd = paper_.first + kWindow;
  std::uint32_t inkFirst = WindowFirst(ink, kWindow);
  std::uint32_t inkEnd = inkFirst + kWindow;
  if (inkFirst < paper_.first) {
    inkEnd = std::min(inkEnd, paper_.first);
  } else {
    inkFirst = std::max(inkFirst, paperEnd);
  }
  ink_.first = inkFirst;
  ink_.size = inkEnd > inkFirst ? inkEnd - inkFirst : 0;
}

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
  std::uint64_t paperCount = 0;
  std::uint64_t paperSum = 0;
  std::uint64_t inkCount = 0;
  std::uint64_t inkSum = 0;
  std::uint32_t x = 0;
#if defined(__SSE2__)
  const __m128i paperFirst = _mm_set1_epi8(static_cast<char>(paper_.first));
  const __m128i paperLast = _mm_set1_epi8(static_cast<char>(paper_.size - 1));
  const bool hasInk = ink_.size != 0;
  const __m128i inkFirst = _mm_set1_epi8(static_cast<char>(ink_.first));
  const __m128i inkLast = _mm_set1_epi8(static_cast<char>(hasInk ? ink_.size - 1 : 0));
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi8(1);
  // Two 64-bit sums each: levels of paper-window pixels, of ink-window pixels, and the number of
  // paper-window pixels in blocks that mix both windows.
  __m128i paperSums = zero;
  __m128i inkSums = zero;
  __m128i mixedPaperCounts = zero;
  std::uint64_t mixedBlocks = 0;
  for (; x + 16 <= count; x += 16) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
    const __m128i inPaper = InWindow(sixteen, paperFirst, paperLast);
    const int paperMask = _mm_movemask_epi8(inPaper);
    if (paperMask == 0xFFFF) {
      paperSums = _mm_add_epi64(paperSums, _mm_sad_epu8(sixteen, zero));
      paperCount += 16;
      continue;
    }
    if (hasInk && (paperMask | _mm_movemask_epi8(InWindow(sixteen, inkFirst, inkLast))) == 0xFFFF) {
      // Print on paper, nothing between: the windows are apart, so what is not paper is ink.
      paperSums = _mm_add_epi64(paperSums, _mm_sad_epu8(_mm_and_si128(inPaper, sixteen), zero));
      inkSums = _mm_add_epi64(inkSums, _mm_sad_epu8(_mm_andnot_si128(inPaper, sixteen), zero));
      mixedPaperCounts = _mm_add_epi64(mixedPaperCounts, _mm_sad_epu8(_mm_and_si128(inPaper, ones), zero));
      ++mixedBlocks;
      continue;
    }
    // Levels between the windows among them: all sixteen one by one, window levels too.
    AddSixteen(grey + x);
  }
  const std::uint64_t mixedPaper = SumOfHalves(mixedPaperCounts);
  paperCount += mixedPaper;
  inkCount += 16 * mixedBlocks - mixedPaper;
  paperSum += SumOfHalves(paperSums);
  inkSum += SumOfHalves(inkSums);
#endif
  for (; x < count; ++x) {
    const std::uint32_t level = grey[x];
    if (paper_.Holds(level)) {
      ++paperCount;
      paperSum += level;
    } else if (ink_.Holds(level)) {
      ++inkCount;
      inkSum += level;
    } else {
      ++lanes_[x & 3][level];
    }
  }
  paper_.count += paperCount;
  paper_.sum += paperSum;
  ink_.count += inkCount;
  ink_.sum += inkSum;
}

std::optional<std::uint32_t> SplitHistogram::Threshold() const {
  GreyHistogram outside{};
  for (const GreyHistogram& lane : lanes_) {
    for (std::size_t level = 0; level < outside.size(); ++level) outside[level] += lane[level];
  }
  return IterateMeans([&](std::uint32_t threshold) -> std::optional<ClassSums> {
    if (paper_.SplitBy(threshold) || ink_.SplitBy(threshold)) return std::nullopt;
    ClassSums sums = ClassSumsOf(outside, threshold);
    for (const Window* window : {&paper_, &ink_}) sums.Add(window->first <= threshold, window->count, window->sum);
    return sums;
  });
}

}  // namespace dmreader
