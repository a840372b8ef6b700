#pragma once

#include "image/status.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// Makes the outermost one-pixel frame of a 1-bit image light, so that no dark group found by the
// search can touch the image border.
Status ClearFrame(ScImage& image);

// Complements every byte of every stored row, row padding included: dark and light swap.
Status Invert(ScImage& image);

// The same picture as Invert gives, for a 1-bit image, without touching a pixel: the two colour
// table entries and the polarity change places, so every pixel read through the polarity swaps
// dark and light. Only the bytes of the row padding differ from Invert's.
Status SwapDarkAndLight(ScImage& image);

}  // namespace dmreader
