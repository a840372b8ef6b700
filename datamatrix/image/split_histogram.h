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

  // Adds `count` pixels whose levels total `sum` to the low class or to the high one.
  void Add(bool low, std::uint64_t count, std::uint64_t sum) {
    (low ? lowCount : highCount) += count;
    (low ? lowSum : highSum) += sum;
  }
};

// The classes of threshold T over the counts of a histogram.
ClassSums ClassSumsOf(const GreyHistogram& histogram, std::uint32_t threshold);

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

// What the iterated-means threshold needs of a page's grey levels, counted cheaply. A form is
// mostly paper, whose levels spread over a few dozen values around the paper level, and print,
// whose levels gather around the ink level; the threshold lies between them. Two windows of 64
// levels, one around each, are counted only as a pixel count and a level sum: a block of sixteen
// pixels that all lie in the paper window, or all in one window or the other, costs a few vector
// instructions (the processor's 16-byte ones where it has them; pixel by pixel otherwise). Other
// pixels, and blocks of sixteen that hold any of them, are counted level by level in four
// counter sets in turn, so that four increments are in flight. As long as no threshold the
// iteration visits falls inside a window, its classes come out exactly as from the full histogram.
class SplitHistogram {
 public:
  // `paper` and `ink` are the most common levels expected of light and of dark pixels; a window
  // is placed around each. The ink window gives way where it would overlap the paper window.
  explicit SplitHistogram(std::uint8_t paper = 255, std::uint8_t ink = 0);

  void Add(const std::uint8_t* grey, std::uint32_t count);

  // IterateMeans over the levels counted, or nothing when it visits a threshold inside a window,
  // which then has to be counted level by level.
  std::optional<std::uint32_t> Threshold() const;

 private:
  static constexpr unsigned kWindow = 64;

  // Levels first .. first + size - 1 (size 0: none), counted as a whole.
  struct Window {
    std::uint32_t first = 0;
    std::uint32_t size = 0;
    std::uint64_t count = 0;
    std::uint64_t sum = 0;

    bool Holds(std::uint32_t level) const { return level - first < size; }
    // Whether threshold T would put some of the window's levels in each class.
    bool SplitBy(std::uint32_t threshold) const { return size > 1 && threshold >= first && threshold < first + size - 1; }
  };

  void AddSixteen(const std::uint8_t* grey);

  // Pixels counted one by one: those outside both windows, and those of blocks that mix them.
  GreyHistogram lanes_[4]{};
  Window paper_;
  Window ink_;
};

}  // namespace dmreader
