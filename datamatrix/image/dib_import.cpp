/*
 * Reads and writes packed DIBs, the in-memory form of a BMP without its file header. ReadDibLayout
 * checks the header through CheckHeader and records where the colour table and rows lie, without
 * touching any pixel. ImportPackedDib uses that layout to size and allocate the record's block,
 * then copies the table and every row into bottom-up order. CopyImageToPackedDib goes the other
 * way: it copies the record's block, which already holds header, table and pixels, into a fresh
 * allocation.
 */
#include "image/dib_import.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "image/dib_header.h"
#include "image/image_allocation.h"
#include "image/sc_image.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace dmreader {
namespace {

// What CheckHeader derives from the header: positive dimensions, the row order, and how many bytes
// of each source row to copy.
struct DibShape {
  std::uint32_t width;
  std::uint32_t height;
  bool topDown;
  std::uint32_t sourceRowLength;
};

// The checks run in a fixed order, so a header of another size is kBadDibHeader before its depth
// is examined, and a bad depth is kUnsupportedDepth before the other fields are looked at.
Status CheckHeader(const DibHeader& header, DibShape& shape) {
  if (header.size != kDibHeaderSize) return kBadDibHeader;
  if (!IsSupportedDepth(header.bitCount)) return kUnsupportedDepth;
  // INT32_MIN is refused because negating it for a top-down height would overflow.
  if (header.planes != 1 || header.compression != 0 || header.width <= 0 || header.height == 0 ||
      header.height == std::numeric_limits<std::int32_t>::min()) {
    return kBadDibHeader;
  }
  // A short colour table would shift every row; a longer one cannot exist for these depths.
  if (header.clrUsed != 0 && header.clrUsed != ColourCount(header.bitCount)) return kBadDibHeader;

  shape.width = static_cast<std::uint32_t>(header.width);
  shape.topDown = header.height < 0;
  shape.height = static_cast<std::uint32_t>(shape.topDown ? -header.height : header.height);
  // Dimensions for which PixelSizeFor gives no size are refused before the stride is computed from
  // them.
  if (!PixelSizeFor(header.bitCount, shape.width, shape.height)) return kBadDibRows;
  const auto stride = static_cast<std::uint32_t>(StrideFor(header.bitCount, shape.width));
  // biSizeImage may be 0 for uncompressed DIBs, meaning rows of exactly the packed stride.
  shape.sourceRowLength = header.sizeImage == 0 ? stride : header.sizeImage / shape.height;
  // sizeImage / height rounds down; for example, 3600 bytes over 100 rows gives 36-byte source
  // rows. A row longer than the record's stride would overrun it and is refused; a shorter one is
  // copied as far as it goes.
  if (shape.sourceRowLength > stride) return kBadDibRows;
  return kOk;
}

}  // namespace

Status ReadDibLayout(const void* dib, DibLayout& layout) {
  if (dib == nullptr) return kNoDib;
  const DibHeader header = ReadDibHeader(dib);
  DibShape shape{};
  if (const Status status = CheckHeader(header, shape); status != kOk) return status;
  const auto* source = static_cast<const std::uint8_t*>(dib) + kDibHeaderSize;
  layout.width = shape.width;
  layout.height = shape.height;
  layout.bitDepth = header.bitCount;
  layout.xPelsPerMeter = header.xPelsPerMeter;
  layout.yPelsPerMeter = header.yPelsPerMeter;
  layout.colourTable = source;
  // Rows start after the whole colour table of 4-byte entries, since CheckHeader accepted only a
  // full table or none declared.
  layout.rows = source + 4u * ColourCount(header.bitCount);
  layout.topDown = shape.topDown;
  layout.sourceRowLength = shape.sourceRowLength;
  return kOk;
}

Status ImportPackedDib(ScImage& image, const void* dib) {
  DibLayout layout{};
  if (const Status status = ReadDibLayout(dib, layout); status != kOk) return status;
  image.width = layout.width;
  image.height = layout.height;
  image.bitDepth = layout.bitDepth;
  image.xResolution = PelsPerMeterToDpi(layout.xPelsPerMeter);
  image.yResolution = PelsPerMeterToDpi(layout.yPelsPerMeter);
  if (const Status status = AllocateImage(image); status != kOk) return status;
  // For 24 bits there is no table to copy, and the record's polarity stays as it was.
  const std::size_t tableBytes = 4u * ColourCount(image.bitDepth);
  if (tableBytes != 0) {
    std::memcpy(image.dib + kDibHeaderSize, layout.colourTable, tableBytes);
    if (image.bitDepth == 1) {
      // The blue byte of entry 0 decides which bit value is dark.
      image.polarity = layout.colourTable[0] == 255 ? SC_POLARITY_ENTRY0_WHITE : SC_POLARITY_ENTRY0_BLACK;
    }
  }
  // Each stored row gets only sourceRowLength bytes, so when that is shorter than the stride, the
  // rest of the row is not written here.
  for (std::uint32_t stored = 0; stored < image.height; ++stored) {
    std::memcpy(StoredRow(image, stored), layout.StoredRow(stored), layout.sourceRowLength);
  }
  return kOk;
}

void* CopyImageToPackedDib(const ScImage& image) {
  if (IsEmpty(image)) return nullptr;
  // Header, table and pixels are copied as one run starting at image.dib, so the copy is a
  // complete packed DIB.
  const std::size_t bytes = kDibHeaderSize + 4u * ColourCount(image.bitDepth) + image.pixelSize;
#if defined(_WIN32)
  // The caller may run another C runtime than this DLL's; a global block is freed the same way by all.
  void* copy = GlobalAlloc(GMEM_FIXED, bytes);
#else
  // Off Windows the caller frees the copy with free.
  void* copy = std::malloc(bytes);
#endif
  if (copy != nullptr) std::memcpy(copy, image.dib, bytes);
  return copy;
}

}  // namespace dmreader
