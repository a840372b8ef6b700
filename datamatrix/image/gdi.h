#pragma once

// The Windows graphics functions behind the bitmap-handle exports. On Windows these are the real
// ones; elsewhere a small stand-in of ours with the same behaviour keeps the exports usable.

#if defined(_WIN32)
#include <windows.h>

namespace dmreader::gdi {
using ::BITMAP;
using ::BITMAPINFO;
using ::BITMAPINFOHEADER;
using ::HBITMAP;
using ::HDC;
using ::HGDIOBJ;
using ::RGBQUAD;
using ::CreateCompatibleDC;
using ::CreateDIBitmap;
using ::CreateDIBSection;
using ::DeleteDC;
using ::DeleteObject;
using ::GetDC;
using ::GetDIBits;
using ::GetObjectA;
using ::ReleaseDC;
using ::SelectObject;
inline constexpr unsigned kRgbColours = DIB_RGB_COLORS;
inline constexpr unsigned long kInitialiseBits = CBM_INIT;
inline constexpr unsigned long kUncompressed = BI_RGB;
}  // namespace dmreader::gdi
#else
#include "image/gdi_stand_in.h"
#endif
