#pragma once

#include "image/status.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// Makes the outermost one-pixel frame of a 1-bit image light, so that no dark group found by the
// search can touch the image border.
Status ClearFrame(ScImage& image);

// Complements every byte of every stored row, row padding included: dark and light swap.
Status Invert(ScImage& image);

}  // namespace dmreader
