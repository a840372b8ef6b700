#pragma once

// Stand-in for the few Windows graphics functions the bitmap-handle exports use, for platforms
// without them. Bitmaps live in a process-wide handle table as DIB-backed pixel buffers; the screen
// is a 32-bit device, so device-dependent bitmaps are 32 bits per pixel. Colours are converted the
// way GDI does between DIB formats: through RGB, mapping onto the nearest entry of a colour table.
// Like the rest of the library, not for use from several threads at once.

#include <cstdint>

namespace dmreader::gdi {

struct BitmapObject;
struct DeviceContextObject;
using HBITMAP = BitmapObject*;
using HDC = DeviceContextObject*;
using HGDIOBJ = void*;
using HWND = void*;

struct BITMAP {
  std::int32_t bmType;
  std::int32_t bmWidth;
  std::int32_t bmHeight;
  std::int32_t bmWidthBytes;
  std::uint16_t bmPlanes;
  std::uint16_t bmBitsPixel;
  void* bmBits;
};

struct BITMAPINFOHEADER {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};

struct RGBQUAD {
  std::uint8_t rgbBlue;
  std::uint8_t rgbGreen;
  std::uint8_t rgbRed;
  std::uint8_t rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];  // followed by the rest of the colour table
};

inline constexpr unsigned kRgbColours = 0;            // colour tables hold RGB values
inline constexpr unsigned long kInitialiseBits = 4;   // CreateDIBitmap: fill from the given bits
inline constexpr unsigned long kUncompressed = 0;

// Bytes written into *out (a BITMAP), 0 for an unknown handle or a short buffer.
int GetObjectA(HGDIOBJ object, int size, void* out);
HDC GetDC(HWND window);  // the screen when window is null
int ReleaseDC(HWND window, HDC deviceContext);
HDC CreateCompatibleDC(HDC deviceContext);
int DeleteDC(HDC deviceContext);
// Selects a bitmap into a device context and returns the one it replaces; null for an unknown
// handle or a bitmap still selected into another device context, which keeps its selection.
HGDIOBJ SelectObject(HDC deviceContext, HGDIOBJ object);
int DeleteObject(HGDIOBJ object);

// Copies rows start .. start + lines - 1 (stored order) into bits in the format of info's header,
// mapped onto info's colour table; returns the rows copied, 0 on failure (unknown handle, a
// bitmap selected into a device context, an unsupported format).
int GetDIBits(HDC deviceContext, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info,
              unsigned usage);
// A device-dependent (32-bit) bitmap, filled from bits when init holds kInitialiseBits.
HBITMAP CreateDIBitmap(HDC deviceContext, const BITMAPINFOHEADER* header, unsigned long init, const void* bits,
                       const BITMAPINFO* info, unsigned usage);
// A bitmap in exactly info's format, zero-filled; *bits receives its pixel buffer.
HBITMAP CreateDIBSection(HDC deviceContext, const BITMAPINFO* info, unsigned usage, void** bits, void* section,
                         std::uint32_t offset);

}  // namespace dmreader::gdi
