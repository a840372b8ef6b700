/*
 * Imports a packed DIB as a 1-bit image: a 1-bit DIB goes straight to ImportPackedDib, and any
 * other depth has its resolutions converted to dpi and its rows binarised by BinariseRows.
 */
#include "image/bilevel_import.h"

#include "image/binarise.h"
#include "image/dib_import.h"
#include "image/image_allocation.h"

namespace dmreader {

Status ImportBilevel(ScImage& image, const void* dib) {
  DibLayout layout{};
  if (const Status status = ReadDibLayout(dib, layout); status != kOk) return status;
  if (layout.bitDepth == 1) return ImportPackedDib(image, dib);
  image.xResolution = PelsPerMeterToDpi(layout.xPelsPerMeter);
  image.yResolution = PelsPerMeterToDpi(layout.yPelsPerMeter);
  // Cast first, so that the negation for top-down rows is done in a signed type.
  const auto rowLength = static_cast<std::ptrdiff_t>(layout.sourceRowLength);
  const StoredPixelRows rows{layout.width, layout.height, layout.bitDepth, layout.sourceRowLength,
                             layout.StoredRow(0), layout.topDown ? -rowLength : rowLength};
  return BinariseRows(rows, image);
}

}  // namespace dmreader
