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

// Where in `area` a symbol may lie: the picture is looked at in 2x2 means (which halves noise),
// grouped into 8x8 tiles, and a tile whose means span at least `minContrast` grey levels is
// busy. Connected groups of busy tiles large enough for the smallest symbol give one box each,
// widened by a tile so that a symbol's quiet zone and outline are inside. A page without print
// costs one pass over its pixels.
std::vector<PixelBox> FindBusyRegions(const GreyPicture& picture, const PixelBox& area,
                                      int minContrast);

}  // namespace dmreader::thorough
