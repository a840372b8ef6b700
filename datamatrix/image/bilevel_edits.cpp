/*
 * Three in-place edits of an ScImage, each returning kNoPixels for an empty image; ClearFrame and
 * SwapDarkAndLight also return kUnsupportedDepth for any depth but 1 bit.
 */
#include "image/bilevel_edits.h"

#include <cstring>

#include "image/dib_header.h"
#include "image/sc_image.h"

namespace dmreader {

Status ClearFrame(ScImage& image) {
  if (IsEmpty(image)) return kNoPixels;
  if (image.bitDepth != 1) return kUnsupportedDepth;
  // Returning here keeps image.height - 1 and image.width - 1 below from wrapping round on a zero
  // side.
  if (image.width == 0 || image.height == 0) return kOk;
  const std::uint8_t light = LightByte(image);
  // The top and bottom stored rows are set whole, padding included, to the light byte; the side
  // columns go pixel by pixel, since a 1-bit column shares its bytes with its neighbours.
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
  // Locals: a byte store may alias the record's own fields, which would be reloaded every byte.
  std::uint8_t* const pixels = image.pixels;
  const std::uint32_t size = image.pixelSize;
  for (std::uint32_t i = 0; i < size; ++i) pixels[i] = static_cast<std::uint8_t>(~pixels[i]);
  return kOk;
}

Status SwapDarkAndLight(ScImage& image) {
  if (IsEmpty(image)) return kNoPixels;
  if (image.bitDepth != 1) return kUnsupportedDepth;
  std::uint8_t* table = image.dib + kDibHeaderSize;
  std::uint8_t entry0[4];
  std::memcpy(entry0, table, 4);
  std::memmove(table, table + 4, 4);
  std::memcpy(table + 4, entry0, 4);
  // Any polarity other than entry 0 white becomes entry 0 white.
  image.polarity = image.polarity == SC_POLARITY_ENTRY0_WHITE ? SC_POLARITY_ENTRY0_BLACK : SC_POLARITY_ENTRY0_WHITE;
  return kOk;
}

}  // namespace dmreader
