/*
 * Moves pictures between the image record and GDI bitmap handles. Import asks GDI for the bitmap's
 * size and depth, allocates the record's block, then has GetDIBits convert the bits into it, using
 * the record's own header and colour table as the target format. Export builds a new bitmap from
 * that same header, table and pixel block.
 */
#include "image/bitmap_handle.h"

#include <cstring>

#include "image/dib_header.h"
#include "image/gdi.h"
#include "image/image_allocation.h"
#include "image/sc_image.h"

namespace dmreader {
namespace {

// The record's block begins with the DIB header and colour table, so GDI can read and write it as
// a BITMAPINFO.
gdi::BITMAPINFO* InfoOf(const ScImage& image) { return reinterpret_cast<gdi::BITMAPINFO*>(image.dib); }

}  // namespace

Status ImportBitmapHandle(ScImage& image, ScBitmapHandle bitmap) {
  if (bitmap == nullptr) return kBitmapFailure;
  gdi::BITMAP description{};
  if (gdi::GetObjectA(bitmap, sizeof description, &description) == 0 || description.bmWidth <= 0 ||
      description.bmHeight <= 0) {
    return kBitmapFailure;
  }
  // From here on the previous picture is replaced, as every import does.
  image.width = static_cast<std::uint32_t>(description.bmWidth);
  image.height = static_cast<std::uint32_t>(description.bmHeight);
  // Only 32-bit bitmaps are capped, to 24 bits; GetDIBits converts the pixels to whatever depth
  // the block's header gives.
  image.bitDepth = description.bmBitsPixel > 24 ? 24 : description.bmBitsPixel;
  if (const Status status = AllocateImage(image); status != kOk) return status;

  gdi::HDC screen = gdi::GetDC(nullptr);
  const int rows = gdi::GetDIBits(screen, static_cast<gdi::HBITMAP>(bitmap), 0, image.height, image.pixels,
                                  InfoOf(image), gdi::kRgbColours);
  gdi::ReleaseDC(nullptr, screen);
  // Zero rows read counts as failure even though the record already holds the newly allocated
  // image.
  if (rows == 0) return kBitmapFailure;
  if (image.bitDepth == 1) {
    // GDI may hand back the bitmap's own two colours in place of ours; the dark bit follows the table.
    image.polarity = image.dib[kDibHeaderSize] == 255 ? SC_POLARITY_ENTRY0_WHITE : SC_POLARITY_ENTRY0_BLACK;
  }
  return kOk;
}

ScBitmapHandle ExportBitmapHandle(const ScImage& image, ScDeviceContext deviceContext) {
  if (IsEmpty(image)) return nullptr;
  if (deviceContext != nullptr) {
    return gdi::CreateDIBitmap(static_cast<gdi::HDC>(deviceContext), &InfoOf(image)->bmiHeader,
                               gdi::kInitialiseBits, image.pixels, InfoOf(image), gdi::kRgbColours);
  }
  // The memory context is needed only to create the section and is deleted afterwards; the section
  // lives on and belongs to the caller.
  gdi::HDC memory = gdi::CreateCompatibleDC(nullptr);
  if (memory == nullptr) return nullptr;
  void* bits = nullptr;
  gdi::HBITMAP section = gdi::CreateDIBSection(memory, InfoOf(image), gdi::kRgbColours, &bits, nullptr, 0);
  // The section has the image's own format, so the pixel block is copied in as one run.
  if (section != nullptr && bits != nullptr) std::memcpy(bits, image.pixels, image.pixelSize);
  gdi::DeleteDC(memory);
  return section;
}

}  // namespace dmreader
