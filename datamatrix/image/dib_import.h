#pragma once

#include <cstddef>
#include <cstdint>

#include "image/status.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// Where the pixel rows of a packed DIB lie, as its checked header describes them.
struct DibLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bitDepth = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  const std::uint8_t* colourTable = nullptr;  // right after the header; none for 24 bits
  const std::uint8_t* rows = nullptr;         // first row as the DIB holds it
  bool topDown = false;
  // Bytes each source row holds (biSizeImage / height); a row may be shorter than the stride.
  std::uint32_t sourceRowLength = 0;

  // Stored row `stored` (0 = bottom of the picture) of the DIB, whichever order it holds rows in.
  const std::uint8_t* StoredRow(std::uint32_t stored) const {
    const std::uint32_t sourceRow = topDown ? height - 1 - stored : stored;
    return rows + static_cast<std::size_t>(sourceRow) * sourceRowLength;
  }
};

// Checks a packed DIB's header and locates its colour table and rows (the same checks and
// statuses as ImportPackedDib); nothing is read beyond the header.
Status ReadDibLayout(const void* dib, DibLayout& layout);

// Imports a packed DIB: a 40-byte BITMAPINFOHEADER, the full colour table for 1 and 8 bits, then
// the rows. The DIB carries no length, so only what its header promises can be checked; a header
// outside that plain form is refused (kBadDibHeader, kBadDibRows, kUnsupportedDepth) before the
// image is touched. Top-down DIBs are turned into the usual bottom-up order.
Status ImportPackedDib(ScImage& image, const void* dib);

// A new packed DIB holding the image's block (header, colour table, pixels), from the allocator
// the public header documents for ScCopyImageToHandle; null when the image is empty or memory runs out.
void* CopyImageToPackedDib(const ScImage& image);

}  // namespace dmreader
