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

std::size_t ExtractRowRuns(const BitPlane& plane, std::uint32_t y, std::uint32_t firstColumn,
                           std::uint32_t lastColumn, Run* runs) {
  Run* out = runs;
  const std::uint8_t* row = plane.PictureRow(y);
  const std::uint64_t maskWord = plane.darkMask == 0 ? 0 : ~std::uint64_t{0};
  const std::uint32_t firstWord = firstColumn / 64;
  const std::uint32_t lastWord = lastColumn / 64;
  // Whether the pixel left of the current word is dark, in the word's top bit.
  std::uint64_t carry = 0;
  std::uint32_t runStart = 0;

  // Emits the runs of word k, given its dark pixels, and moves the carry on.
  const auto takeWord = [&](std::uint32_t k, std::uint64_t dark) {
    // A set bit marks a pixel that differs from its left neighbour: a run starts or ends there.
    std::uint64_t borders = dark ^ ((dark >> 1) | carry);
    carry = dark << 63;
    if (borders == 0) return;
    const std::uint32_t base = k * 64;
    // Borders alternate between starts and ends, so they are taken in pairs: no per-border
    // state to flip.
    const auto takeBorder = [&borders, base]() {
      const int bit = std::countl_zero(borders);
      borders ^= std::uint64_t{1} << (63 - bit);
      return base + static_cast<std::uint32_t>(bit);
    };
    if ((dark >> 63) == 0 && (borders >> 63) != 0) {
      // The word's first pixel is light and differs from its dark left neighbour: the run
      // carried in from the previous word ends there.
      *out++ = Run{runStart, base - 1, nullptr};
      borders ^= std::uint64_t{1} << 63;
    } else if ((dark >> 63) != 0 && (borders >> 63) == 0) {
      // The carried run goes on; its end, if any, is the first border here.
      if (borders == 0) return;
      *out++ = Run{runStart, takeBorder() - 1, nullptr};
    }
    while (borders != 0) {
      const std::uint32_t start = takeBorder();
      if (borders == 0) {
        runStart = start;
        return;
      }
      *out++ = Run{start, takeBorder() - 1, nullptr};
    }
  };

  // Pixels outside the area count as light.
  const std::uint64_t firstMask = ~std::uint64_t{0} >> (firstColumn % 64);
  const std::uint64_t lastMask = ~std::uint64_t{0} << (63 - lastColumn % 64);
  if (firstWord == lastWord) {
    takeWord(firstWord, LoadDarkWord(row, plane.stride, firstWord * 8, maskWord) & firstMask & lastMask);
  } else {
    takeWord(firstWord, LoadDarkWord(row, plane.stride, firstWord * 8, maskWord) & firstMask);
    // Words between the first and the last lie wholly inside the stored row. Most of a page is
    // uniform, light in one pass and dark in the other; such a word leaves the carry as it is.
    for (std::uint32_t k = firstWord + 1; k < lastWord; ++k) {
      std::uint64_t word;
      std::memcpy(&word, row + static_cast<std::size_t>(k) * 8, 8);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
      const std::uint64_t dark = word ^ maskWord;
      if (dark == (carry != 0 ? ~std::uint64_t{0} : 0)) continue;
      takeWord(k, dark);
    }
    takeWord(lastWord, LoadDarkWord(row, plane.stride, lastWord * 8, maskWord) & lastMask);
  }
  if (carry != 0) *out++ = Run{runStart, lastColumn, nullptr};
  *out++ = SentinelRun(lastColumn);
  return static_cast<std::size_t>(out - runs);
}

void ExtractRowRuns(const BitPlane& plane, std::uint32_t y, std::uint32_t firstColumn,
                    std::uint32_t lastColumn, std::vector<Run>& runs) {
  runs.resize(RowRunCapacity(firstColumn, lastColumn));
  runs.resize(ExtractRowRuns(plane, y, firstColumn, lastColumn, runs.data()));
}

}  // namespace dmreader
