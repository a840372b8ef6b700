#pragma once

#include <cstdint>
#include <vector>

#include "image/status.h"

namespace dmreader::thorough {

// A grey picture, top row first, 0 black and 255 white: what the thorough search reads instead of
// the 1-bit working image, so that it can choose its own thresholds.
struct GreyPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> levels;

  std::uint8_t At(std::uint32_t x, std::uint32_t y) const {
    return levels[static_cast<std::size_t>(y) * width + x];
  }
  // Bilinear level at a point of the continuous plane, pixel (x, y) having its centre at
  // (x + 0.5, y + 0.5); points off the picture read the nearest edge pixel.
  double Sample(double x, double y) const;
};

// Reads a packed DIB (already accepted by the scan's import) as grey levels: 8-bit bytes are the
// levels themselves, 24-bit pixels are weighted as the binarisation weighs them, and 1-bit pixels
// become 0 or 255 by their colour-table entry. Returns kOk, a header status, or kOutOfMemory.
Status ReadGreyPicture(const void* dib, GreyPicture& picture);

}  // namespace dmreader::thorough
