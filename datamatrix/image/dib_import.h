#pragma once

#include "image/status.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// Imports a packed DIB: a 40-byte BITMAPINFOHEADER, the full colour table for 1 and 8 bits, then
// the rows. The DIB carries no length, so only what its header promises can be checked; a header
// outside that plain form is refused (kBadDibHeader, kBadDibRows, kUnsupportedDepth) before the
// image is touched. Top-down DIBs are turned into the usual bottom-up order.
Status ImportPackedDib(ScImage& image, const void* dib);

// A new packed DIB holding the image's block (header, colour table, pixels), from the allocator
// the public header documents for ScCopyImageToHandle; null when the image is empty or memory runs out.
void* CopyImageToPackedDib(const ScImage& image);

}  // namespace dmreader
