#pragma once

#include <cstdint>
#include <vector>

#include "thorough/grey_picture.h"

namespace dmreader::thorough {

// A rectangle of the picture, inclusive bounds.
struct PixelBox {
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t right = 0;
  std::uint32_t bottom = 0;
};

// Where in `area` a symbol may lie. The area is cut into 8x8 tiles; a tile whose pixels span at
// least `minContrast` grey levels is looked at again in 2x2 means (the picture downscaled, which
// halves noise), and is busy when those span `minContrast` too. Connected groups of busy tiles
// large enough for the smallest symbol give one box each, widened by a tile so that a symbol's
// quiet zone and outline are inside. A page without print costs one pass over its pixels.
std::vector<PixelBox> FindBusyRegions(const GreyPicture& picture, const PixelBox& area,
                                      int minContrast);

}  // namespace dmreader::thorough
