#include "locate/row_runs.h"

#include <bit>
#include <cstring>

namespace dmreader {
namespace {

// 64 pixels of a row starting at byte `byte`, leftmost pixel in the most significant bit, set bits
// dark. Bytes past the end of the stored row read as zero; callers clamp to their end column.
std::uint64_t LoadDarkWord(const std::uint8_t* row, std::uint32_t stride, std::uint32_t byte,
                           std::uint64_t maskWord) {
  std::uint64_t word = 0;
  if (stride - byte >= 8) {
    std::memcpy(&word, row + byte, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  } else {
    for (std::uint32_t i = 0; i < 8; ++i) word = (word << 8) | (byte + i < stride ? row[byte + i] : 0u);
  }
  return word ^ maskWord;
}

}  // namespace

void ExtractRowRuns(const BitPlane& plane, std::uint32_t y, std::uint32_t firstColumn,
                    std::uint32_t lastColumn, std::vector<Run>& runs) {
  runs.clear();
  const std::uint8_t* row = plane.PictureRow(y);
  const std::uint64_t maskWord = plane.darkMask == 0 ? 0 : ~std::uint64_t{0};
  const std::uint32_t firstWord = firstColumn / 64;
  const std::uint32_t lastWord = lastColumn / 64;
  bool inRun = false;
  std::uint32_t runStart = 0;
  for (std::uint32_t k = firstWord; k <= lastWord; ++k) {
    std::uint64_t dark = LoadDarkWord(row, plane.stride, k * 8, maskWord);
    // Pixels outside the area count as light.
    if (k == firstWord) dark &= ~std::uint64_t{0} >> (firstColumn % 64);
    if (k == lastWord) dark &= ~std::uint64_t{0} << (63 - lastColumn % 64);
    // A set bit marks a pixel that differs from its left neighbour: a run starts or ends there.
    std::uint64_t borders = dark ^ ((dark >> 1) | (inRun ? std::uint64_t{1} << 63 : 0));
    while (borders != 0) {
      const int bit = std::countl_zero(borders);
      borders ^= std::uint64_t{1} << (63 - bit);
      const std::uint32_t x = k * 64 + static_cast<std::uint32_t>(bit);
      if (inRun) {
        runs.push_back(Run{runStart, x - 1, nullptr});
      } else {
        runStart = x;
      }
      inRun = !inRun;
    }
  }
  if (inRun) runs.push_back(Run{runStart, lastColumn, nullptr});
  runs.push_back(SentinelRun(lastColumn));
}

}  // namespace dmreader
