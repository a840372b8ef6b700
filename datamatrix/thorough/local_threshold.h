#pragma once

#include <cstdint>
#include <vector>

#include "thorough/grey_picture.h"

namespace dmreader::thorough {

// Dark (1) and light (0) pixels of a grey picture, row-major from the top: dark when clearly below
// the mean of the 25x25 pixels around it, or, near print, below the middle of the local range.
// The mean alone loses the inside of a large dark area (whose mean is dark); the range alone would
// make paper noise dark where there is no print. Uneven light and weak contrast do not matter.
// `dark` receives the pixels of the picture as given, `darkInverted` those of its negative (the
// same rules applied to 255 - level); either may be null. Both come from one pass over one window
// sum, so reading both polarities costs little more than one.
void ThresholdLocally(const GreyPicture& picture, std::vector<std::uint8_t>* dark,
                      std::vector<std::uint8_t>* darkInverted);

}  // namespace dmreader::thorough
