#include "image/bilevel_edits.h"

#include <cstring>

#include "image/sc_image.h"

namespace dmreader {

Status ClearFrame(ScImage& image) {
  if (IsEmpty(image)) return kNoPixels;
  if (image.bitDepth != 1) return kUnsupportedDepth;
  if (image.width == 0 || image.height == 0) return kOk;
  const std::uint8_t light = LightByte(image);
  std::memset(StoredRow(image, 0), light, image.stride);
  std::memset(StoredRow(image, image.height - 1), light, image.stride);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    SetDark(image, 0u, y, false);
    SetDark(image, image.width - 1, y, false);
  }
  return kOk;
}

Status Invert(ScImage& image) {
  if (IsEmpty(image)) return kNoPixels;
  for (std::uint32_t i = 0; i < image.pixelSize; ++i) image.pixels[i] = static_cast<std::uint8_t>(~image.pixels[i]);
  return kOk;
}

}  // namespace dmreader
