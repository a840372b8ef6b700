#pragma once

#include <array>
#include <cstdint>

namespace dmreader {

using GreyHistogram = std::array<std::uint32_t, 256>;

// The histogram of a page's grey levels, counted so that increments rarely wait on each other or
// on the store port. A page is mostly paper of nearly one level:
// - blank paper: sixteen (or eight) pixels of one level are counted in a register until the level
//   changes;
// - noisy paper, whose levels spread over a few dozen values around the paper level: sixteen
//   pixels that all lie in a window of 32 levels are counted as eight pairs, one increment per
//   pair in a table of pairs, unfolded into the levels at the end (with the processor's 16-byte
//   vector instructions; without them every pixel is counted singly);
// - anything else goes to four counter sets in turn, so four increments are in flight.
class SplitHistogram {
 public:
  // `paper` is the most common level expected; the window of levels counted in pairs is placed
  // around it.
  explicit SplitHistogram(std::uint8_t paper = 255);

  void Add(const std::uint8_t* grey, std::uint32_t count);

  GreyHistogram Sum() const;

 private:
  static constexpr unsigned kWindow = 32;

  void AddEight(std::uint64_t eight);

  GreyHistogram lanes_[4]{};
  std::array<std::uint32_t, kWindow * kWindow> pairs_[4]{};
  std::uint8_t windowStart_ = 0;
  std::uint32_t uniformLevel_ = 255;
  std::uint32_t uniformCount_ = 0;
};

}  // namespace dmreader
