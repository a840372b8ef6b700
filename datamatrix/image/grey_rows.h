#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/colour_to_grey.h"

namespace dmreader {

// Stored 8-bit or 24-bit pixel rows, read where they lie (an image's own block or a caller's DIB).
struct StoredPixelRows {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitDepth = 8;  // 8 or 24
  // Bytes a row holds; a row shorter than its pixels reads 0xFF past its end, as an imported DIB
  // row does, since the image it is copied into starts white.
  std::uint32_t rowLength = 0;
  const std::uint8_t* bottom = nullptr;  // stored row 0, the bottom of the picture
  std::ptrdiff_t step = 0;                // from one stored row to the next; negative for top-down

  const std::uint8_t* Row(std::uint32_t stored) const { return bottom + static_cast<std::ptrdiff_t>(stored) * step; }
};

// Hands out each stored row as width grey levels, as often as asked and in any order. 8-bit rows
// that hold all their pixels are handed out in place, short ones padded in a reused row buffer;
// colour rows are converted into a reused row buffer on every call, so a page is never held grey.
// A row handed out stays valid until the next call.
class GreyRowReader {
 public:
  // Throws std::bad_alloc when the buffers cannot be had.
  explicit GreyRowReader(const StoredPixelRows& rows);

  const std::uint8_t* Row(std::uint32_t stored);
  // Asks the processor to start reading a stored row from memory, so that the read overlaps the
  // work on the row before it. Only a hint: no effect on any result; a row past the end is ignored.
  void Prefetch(std::uint32_t stored) const;

 private:
  const std::uint8_t* SourceRow(std::uint32_t stored);

  const StoredPixelRows& rows_;
  std::vector<std::uint8_t> padded_;   // a short source row, 0xFF past its end
  std::vector<std::uint8_t> greyRow_;  // a converted colour row
};

}  // namespace dmreader
