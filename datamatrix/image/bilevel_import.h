#pragma once

#include "image/status.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// Imports a packed DIB as a 1-bit image: the same image, bit for bit, as ImportPackedDib followed
// by Binarise, but 8-bit and 24-bit rows are binarised where the caller holds them, so a scan
// never copies a grey or colour page.
Status ImportBilevel(ScImage& image, const void* dib);

}  // namespace dmreader
