/*
 * Small helpers for the image tests that read raw parts of an image record's packed-DIB block.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "image/image_allocation.h"
#include "image/owned_image.h"
#include "lumobar_dmreader.h"

namespace dmreader::test {

using dmreader::OwnedImage;

// The table starts right after the 40-byte header and holds 4 bytes for each colour of the depth.
inline std::vector<std::uint8_t> ColourTableOf(const ScImage& image) {
  const std::uint8_t* table = image.dib + 40;
  return {table, table + 4 * ColourCount(image.bitDepth)};
}

}  // namespace dmreader::test
