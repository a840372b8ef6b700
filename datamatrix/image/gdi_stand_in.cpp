/*
 * Models, for builds without Windows, the GDI bitmap and device-context calls that the
 * bitmap-handle exports use. Bitmaps and device contexts are heap objects whose addresses serve as
 * handles. They are kept alive in two process-wide maps, so every call can first check that a
 * handle is one it issued and still live. A bitmap is selected into at most one context, and the
 * links run both ways, so deleting a context frees its bitmap for deletion. GetDIBits and
 * CreateDIBitmap move pixels through PixelFormat, which reads each source pixel as a colour and
 * writes it in the target format, matching palette entries by nearest colour.
 */
#if !defined(_WIN32)

#include "image/gdi_stand_in.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace dmreader::gdi {

// One bitmap: bottom-up rows at the padded stride, a colour table only at 8 bits or fewer, and the
// context it is selected into, if any.
struct BitmapObject {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t stride = 0;
  std::vector<RGBQUAD> colours;
  std::vector<std::uint8_t> pixels;  // bottom-up rows
  bool isSection = false;
  DeviceContextObject* selectedInto = nullptr;
};

struct DeviceContextObject {
  BitmapObject* selected = nullptr;
};

namespace {

// Owns every live bitmap, keyed by the same address that is handed out as its handle; erasing the
// entry destroys the bitmap.
std::map<const BitmapObject*, std::unique_ptr<BitmapObject>>& Bitmaps() {
  static std::map<const BitmapObject*, std::unique_ptr<BitmapObject>> bitmaps;
  return bitmaps;
}

std::map<const DeviceContextObject*, std::unique_ptr<DeviceContextObject>>& DeviceContexts() {
  static std::map<const DeviceContextObject*, std::unique_ptr<DeviceContextObject>> contexts;
  return contexts;
}

// An unknown or already deleted handle gives null, which every public call checks before using the
// object.
BitmapObject* FindBitmap(const void* handle) {
  auto found = Bitmaps().find(static_cast<const BitmapObject*>(handle));
  return found == Bitmaps().end() ? nullptr : found->second.get();
}

DeviceContextObject* FindDeviceContext(const void* handle) {
  auto found = DeviceContexts().find(static_cast<const DeviceContextObject*>(handle));
  return found == DeviceContexts().end() ? nullptr : found->second.get();
}

// The handle is the object's address, so it stays valid until DeleteDC erases the entry.
HDC NewDeviceContext() {
  auto context = std::make_unique<DeviceContextObject>();
  HDC handle = context.get();
  DeviceContexts().emplace(handle, std::move(context));
  return handle;
}

// The entries a header's table holds: biClrUsed when set and below the full count, otherwise
// 2^bits, and none above 8 bits. For example, 8 bits with biClrUsed 16 gives 16; with 0 or 300 it
// gives 256.
std::uint32_t TableEntries(const BITMAPINFOHEADER& header) {
  const std::uint32_t full = header.biBitCount <= 8 ? 1u << header.biBitCount : 0u;
  return header.biClrUsed != 0 && header.biClrUsed < full ? header.biClrUsed : full;
}

// The depths PixelFormat can convert; 4 and 16 bits pass IsValidFormat, but GetDIBits and
// CreateDIBitmap refuse them for conversion.
bool IsReadableFormat(std::uint16_t bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Only bottom-up (positive height), uncompressed bitmaps of at most 2^28 pixels are accepted; at
// 32 bits that caps a pixel block at 2^30 bytes.
bool IsValidFormat(const BITMAPINFOHEADER& header) {
  return header.biSize >= sizeof(BITMAPINFOHEADER) && header.biWidth > 0 && header.biHeight > 0 &&
         header.biPlanes == 1 && header.biCompression == kUncompressed &&
         (IsReadableFormat(header.biBitCount) || header.biBitCount == 4 || header.biBitCount == 16) &&
         static_cast<std::uint64_t>(header.biWidth) * static_cast<std::uint64_t>(header.biHeight) <= (1u << 28);
}

// Rows are padded to whole 32-bit words; for example, width 10 at 24 bits is 240 bits, rounded up
// to 256 bits, which is 32 bytes.
std::uint32_t StrideOf(std::int32_t width, std::uint16_t bitsPerPixel) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4);
}

// Pixel-wise access to rows in one of the readable formats.
struct PixelFormat {
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
  std::uint16_t bitsPerPixel;
  const RGBQUAD* colours;
  std::uint32_t colourCount;
  // These are mutable so the const Write can cache its last nearest-colour answer; kNoEntry marks
  // the cache as empty.
  mutable RGBQUAD lastColour{};
  mutable std::uint32_t lastEntry = kNoEntry;

  // At 1 bit the most significant bit is the leftmost pixel, and an index past the table reads as
  // black. Deeper pixels give blue, green and red from their first three bytes, so a 32-bit
  // pixel's fourth byte is ignored.
  RGBQUAD Read(const std::uint8_t* row, std::int32_t x) const {
    switch (bitsPerPixel) {
      case 1:
      case 8: {
        const std::uint32_t index =
            bitsPerPixel == 8 ? row[x] : (row[x >> 3] >> (7 - (x & 7))) & 1u;
        return index < colourCount ? colours[index] : RGBQUAD{0, 0, 0, 0};
      }
      default: {
        const std::uint8_t* pixel = row + x * (bitsPerPixel / 8);
        return RGBQUAD{pixel[0], pixel[1], pixel[2], 0};
      }
    }
  }

  // Palette depths store the nearest table entry, and at 1 bit any entry other than 0 sets the
  // bit. With an empty table, NearestEntry gives 0.
  void Write(std::uint8_t* row, std::int32_t x, RGBQUAD colour) const {
    switch (bitsPerPixel) {
      case 1: {
        const auto mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
        if (NearestEntry(colour) != 0) {
          row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | mask);
        } else {
          row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~mask);
        }
        break;
      }
      case 8:
        row[x] = static_cast<std::uint8_t>(NearestEntry(colour));
        break;
      default: {
        std::uint8_t* pixel = row + x * (bitsPerPixel / 8);
        pixel[0] = colour.rgbBlue;
        pixel[1] = colour.rgbGreen;
        pixel[2] = colour.rgbRed;
        if (bitsPerPixel == 32) pixel[3] = 0;
      }
    }
  }

  // Only blue, green and red are compared, so colours differing in rgbReserved share one cached
  // answer.
  std::uint32_t NearestEntry(RGBQUAD colour) const {
    // Pictures repeat colours from pixel to pixel: the last answer is kept.
    if (lastEntry != kNoEntry && colour.rgbBlue == lastColour.rgbBlue && colour.rgbGreen == lastColour.rgbGreen &&
        colour.rgbRed == lastColour.rgbRed) {
      return lastEntry;
    }
    lastColour = colour;
    lastEntry = SearchNearestEntry(colour);
    return lastEntry;
  }

  // Uses squared RGB distance, with the first entry winning ties, and stops at an exact match. For
  // example, with table black, white and colour (200,200,200): black is 120000 away and white
  // 9075, so entry 1 is chosen.
  std::uint32_t SearchNearestEntry(RGBQUAD colour) const {
    std::uint32_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::uint32_t i = 0; i < colourCount && bestDistance != 0; ++i) {
      const int blue = colour.rgbBlue - colours[i].rgbBlue;
      const int green = colour.rgbGreen - colours[i].rgbGreen;
      const int red = colour.rgbRed - colours[i].rgbRed;
      const int distance = blue * blue + green * green + red * red;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    return best;
  }
};

// Converts pixel by pixel over the given width, with each side stepping by its own stride, so
// source and target may differ in depth and padding.
void ConvertRows(const PixelFormat& from, const std::uint8_t* source, std::uint32_t sourceStride,
                 const PixelFormat& to, std::uint8_t* target, std::uint32_t targetStride, std::int32_t width,
                 std::uint32_t rows) {
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::uint8_t* in = source + static_cast<std::size_t>(row) * sourceStride;
    std::uint8_t* out = target + static_cast<std::size_t>(row) * targetStride;
    for (std::int32_t x = 0; x < width; ++x) to.Write(out, x, from.Read(in, x));
  }
}

// Each call builds a fresh PixelFormat, so the nearest-colour cache lasts for one conversion only.
PixelFormat FormatOf(const BitmapObject& bitmap) {
  return {bitmap.bitsPerPixel, bitmap.colours.data(), static_cast<std::uint32_t>(bitmap.colours.size())};
}

PixelFormat FormatOf(const BITMAPINFO& info) {
  return {info.bmiHeader.biBitCount, info.bmiColors, TableEntries(info.bmiHeader)};
}

// Pixels start zeroed. A table is copied only for palette depths and only when colourSource is
// given, so device bitmaps have none.
HBITMAP AddBitmap(const BITMAPINFOHEADER& header, std::uint16_t bitsPerPixel, const BITMAPINFO* colourSource) {
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->width = header.biWidth;
  bitmap->height = header.biHeight;
  bitmap->bitsPerPixel = bitsPerPixel;
  bitmap->stride = StrideOf(header.biWidth, bitsPerPixel);
  bitmap->pixels.assign(static_cast<std::size_t>(bitmap->stride) * static_cast<std::uint32_t>(header.biHeight), 0);
  if (colourSource != nullptr && bitsPerPixel <= 8) {
    const std::uint32_t entries = TableEntries(colourSource->bmiHeader);
    bitmap->colours.assign(colourSource->bmiColors, colourSource->bmiColors + entries);
  }
  HBITMAP handle = bitmap.get();
  Bitmaps().emplace(handle, std::move(bitmap));
  return handle;
}

}  // namespace

// Fails unless out can take a whole BITMAP. bmBits points at the pixels only for DIB sections.
int GetObjectA(HGDIOBJ object, int size, void* out) {
  const BitmapObject* bitmap = FindBitmap(object);
  if (bitmap == nullptr || out == nullptr || size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP description{};
  description.bmWidth = bitmap->width;
  description.bmHeight = bitmap->height;
  // GDI reports device-bitmap rows padded to 16 bits; only the fields the library reads matter here.
  description.bmWidthBytes = static_cast<std::int32_t>((static_cast<std::uint32_t>(bitmap->width) * bitmap->bitsPerPixel + 15) / 16 * 2);
  description.bmPlanes = 1;
  description.bmBitsPixel = bitmap->bitsPerPixel;
  description.bmBits = bitmap->isSection ? const_cast<std::uint8_t*>(bitmap->pixels.data()) : nullptr;
  std::memcpy(out, &description, sizeof description);
  return static_cast<int>(sizeof description);
}

// Each call makes a new context that ReleaseDC deletes; the window argument is ignored.
HDC GetDC(HWND /*window*/) { return NewDeviceContext(); }

int ReleaseDC(HWND /*window*/, HDC deviceContext) { return DeleteDC(deviceContext); }

// Accepts null or a live context; anything else gives null.
HDC CreateCompatibleDC(HDC deviceContext) {
  if (deviceContext != nullptr && FindDeviceContext(deviceContext) == nullptr) return nullptr;
  return NewDeviceContext();
}

// Clears the selected bitmap's back link so that DeleteObject will then accept it; the bitmap
// itself is kept.
int DeleteDC(HDC deviceContext) {
  DeviceContextObject* context = FindDeviceContext(deviceContext);
  if (context == nullptr) return 0;
  if (context->selected != nullptr) context->selected->selectedInto = nullptr;
  DeviceContexts().erase(context);
  return 1;
}

// Returns the previously selected bitmap, or null on failure or when none was selected, so null
// alone does not signal an error.
HGDIOBJ SelectObject(HDC deviceContext, HGDIOBJ object) {
  DeviceContextObject* context = FindDeviceContext(deviceContext);
  BitmapObject* bitmap = FindBitmap(object);
  if (context == nullptr || bitmap == nullptr) return nullptr;
  // A bitmap is selected into one device context at a time; another selection is refused.
  if (bitmap->selectedInto != nullptr && bitmap->selectedInto != context) return nullptr;
  BitmapObject* previous = context->selected;
  if (previous != nullptr) previous->selectedInto = nullptr;
  context->selected = bitmap;
  bitmap->selectedInto = context;
  return previous;
}

// A bitmap still selected into a context is refused and kept.
int DeleteObject(HGDIOBJ object) {
  BitmapObject* bitmap = FindBitmap(object);
  if (bitmap == nullptr || bitmap->selectedInto != nullptr) return 0;
  Bitmaps().erase(bitmap);
  return 1;
}

int GetDIBits(HDC deviceContext, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info,
              unsigned /*usage*/) {
  const BitmapObject* source = FindBitmap(bitmap);
  if (FindDeviceContext(deviceContext) == nullptr || source == nullptr || bits == nullptr || info == nullptr) {
    return 0;
  }
  if (source->selectedInto != nullptr || !IsReadableFormat(source->bitsPerPixel)) return 0;
  const BITMAPINFOHEADER& target = info->bmiHeader;
  if (!IsValidFormat(target) || !IsReadableFormat(target.biBitCount) || target.biWidth != source->width ||
      target.biHeight != source->height) {
    return 0;
  }
  if (start >= static_cast<unsigned>(source->height)) return 0;
  const std::uint32_t rows = std::min<std::uint32_t>(lines, static_cast<std::uint32_t>(source->height) - start);
  // The target palette is taken from info, not written into it, so the caller's table decides
  // which 1- and 8-bit indices are stored.
  ConvertRows(FormatOf(*source), source->pixels.data() + static_cast<std::size_t>(start) * source->stride,
              source->stride, FormatOf(*info), static_cast<std::uint8_t*>(bits),
              StrideOf(target.biWidth, target.biBitCount), source->width, rows);
  return static_cast<int>(rows);
}

HBITMAP CreateDIBitmap(HDC deviceContext, const BITMAPINFOHEADER* header, unsigned long init, const void* bits,
                       const BITMAPINFO* info, unsigned /*usage*/) {
  if (FindDeviceContext(deviceContext) == nullptr || header == nullptr || !IsValidFormat(*header)) return nullptr;
  const bool fill = (init & kInitialiseBits) != 0;
  if (fill && (bits == nullptr || info == nullptr || !IsValidFormat(info->bmiHeader) ||
               !IsReadableFormat(info->bmiHeader.biBitCount))) {
    return nullptr;
  }
  // A device bitmap is always kept at 32 bits with no table, whatever depth the header asks for.
  HBITMAP handle = AddBitmap(*header, 32, nullptr);
  if (fill) {
    BitmapObject& bitmap = *FindBitmap(handle);
    // Only the overlap of the two sizes is filled; the rest stays zero.
    const std::uint32_t rows = std::min(static_cast<std::uint32_t>(info->bmiHeader.biHeight),
                                        static_cast<std::uint32_t>(bitmap.height));
    ConvertRows(FormatOf(*info), static_cast<const std::uint8_t*>(bits),
                StrideOf(info->bmiHeader.biWidth, info->bmiHeader.biBitCount), FormatOf(bitmap),
                bitmap.pixels.data(), bitmap.stride, std::min(info->bmiHeader.biWidth, bitmap.width), rows);
  }
  return handle;
}

HBITMAP CreateDIBSection(HDC deviceContext, const BITMAPINFO* info, unsigned /*usage*/, void** bits,
                         void* /*section*/, std::uint32_t /*offset*/) {
  if (deviceContext != nullptr && FindDeviceContext(deviceContext) == nullptr) return nullptr;
  if (info == nullptr || !IsValidFormat(info->bmiHeader)) return nullptr;
  // Depth and colour table come from info, unlike CreateDIBitmap, so the section has exactly the
  // caller's layout.
  HBITMAP handle = AddBitmap(info->bmiHeader, info->bmiHeader.biBitCount, info);
  BitmapObject& bitmap = *FindBitmap(handle);
  bitmap.isSection = true;
  // The pointer is into the bitmap's vector and stays valid until the bitmap is deleted.
  if (bits != nullptr) *bits = bitmap.pixels.data();
  return handle;
}

}  // namespace dmreader::gdi

#endif
