#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

namespace dmreader {

using GreyHistogram = std::array<std::uint32_t, 256>;

// Pixel counts and level sums of the two classes of a threshold T: levels 0..T and T+1..255.
struct ClassSums {
  std::uint64_t lowCount = 0;
  std::uint64_t lowSum = 0;
  std::uint64_t highCount = 0;
  std::uint64_t highSum = 0;
};

// Iterated means from 128: the next threshold is half the low class mean plus half the high class
// mean. Stops when the value no longer changes or comes round again. sumsAt(T) gives the classes
// of T as std::optional<ClassSums>; when it gives nothing, so does the iteration.
template <typename SumsAt>
std::optional<std::uint32_t> IterateMeans(SumsAt sumsAt) {
  std::bitset<256> seen;
  std::uint32_t threshold = 128;
  for (;;) {
    seen.set(threshold);
    const std::optional<ClassSums> sums = sumsAt(threshold);
    if (!sums) return std::nullopt;
    const std::uint64_t next = sums->lowSum / (2 * (sums->lowCount == 0 ? 1 : sums->lowCount)) +
                               sums->highSum / (2 * (sums->highCount == 0 ? 1 : sums->highCount));
    const auto nextThreshold = static_cast<std::uint32_t>(next);  // at most 127 + 127
    if (nextThreshold == threshold || seen.test(nextThreshold)) return nextThreshold;
    threshold = nextThreshold;
  }
}

// What the iterated-means threshold needs of a page's grey levels, counted cheaply. A page is
// mostly paper, whose levels spread over a few dozen values around the paper level, and the
// threshold lies far below them. Sixteen pixels that all lie in a window of 64 levels around the
// paper level are counted only as a pixel count and a level sum (with the processor's 16-byte
// vector instructions, where it has them; pixel by pixel otherwise); other pixels, and blocks of
// sixteen that mix both, are counted level by level in four counter sets in turn, so that four
// increments are in flight. As long as no threshold the iteration visits falls inside the window,
// its classes come out exactly as from the full histogram.
class SplitHistogram {
 public:
  // `paper` is the most common level expected; the window is placed around it.
  explicit SplitHistogram(std::uint8_t paper = 255);

  void Add(const std::uint8_t* grey, std::uint32_t count);

  // IterateMeans over the levels counted, or nothing when it visits a threshold inside the
  // window, which then has to be counted level by level.
  std::optional<std::uint32_t> Threshold() const;

 private:
  static constexpr unsigned kWindow = 64;

  void AddSixteen(const std::uint8_t* grey);

  // Pixels counted one by one: those outside the window, and those of blocks that mix both.
  GreyHistogram lanes_[4]{};
  std::uint32_t windowFirst_ = 0;
  std::uint64_t windowCount_ = 0;
  std::uint64_t windowSum_ = 0;
};

}  // namespace dmreader
