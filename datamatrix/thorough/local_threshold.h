#pragma once

#include <cstdint>
#include <vector>

#include "thorough/grey_picture.h"

namespace dmreader::thorough {

// Dark (1) and light (0) pixels of a grey picture, row-major from the top: dark when clearly below
// the mean of the 25x25 pixels around it, or, near print, below the middle of the local range.
// The mean alone loses the inside of a large dark area (whose mean is dark); the range alone would
// make paper noise dark where there is no print. Uneven light and weak contrast do not matter.
std::vector<std::uint8_t> ThresholdLocally(const GreyPicture& picture);

}  // namespace dmreader::thorough
