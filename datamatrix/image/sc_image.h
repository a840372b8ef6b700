#pragma once

// Pixel addressing on ScImage. Rows are stored bottom-up as in every DIB, so picture row y (from the
// top) is stored row height - 1 - y; in a 1-bit row the most significant bit is the leftmost pixel.

#include <cstddef>
#include <cstdint>

#include "lumobar_dmreader.h"

namespace dmreader {

inline bool IsEmpty(const ScImage& image) { return image.dib == nullptr; }

inline bool IsInside(const ScImage& image, int x, int y) {
  return x >= 0 && y >= 0 && static_cast<std::uint32_t>(x) < image.width &&
         static_cast<std::uint32_t>(y) < image.height;
}

inline std::uint8_t* StoredRow(const ScImage& image, std::uint32_t storedRow) {
  return image.pixels + static_cast<std::size_t>(storedRow) * image.stride;
}

// The bytes of picture row y, counted from the top.
inline std::uint8_t* PictureRow(const ScImage& image, std::uint32_t y) {
  return StoredRow(image, image.height - 1 - y);
}

inline std::uint8_t BitMask(std::uint32_t x) { return static_cast<std::uint8_t>(0x80u >> (x & 7u)); }

// 1-bit images: with polarity 0 (entry 0 white) bit 1 is dark, with polarity 1 bit 0 is dark.
inline bool IsDarkBit(const ScImage& image, bool bitSet) {
  return image.polarity == SC_POLARITY_ENTRY0_WHITE ? bitSet : !bitSet;
}

// Dark or light pixel (x, y) of a 1-bit image; x, y must lie inside the image.
inline bool IsDark(const ScImage& image, std::uint32_t x, std::uint32_t y) {
  return IsDarkBit(image, (PictureRow(image, y)[x >> 3] & BitMask(x)) != 0);
}

inline bool IsDark(const ScImage& image, int x, int y) {
  return IsDark(image, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

// A whole byte of eight light (or dark) pixels under the image's polarity.
inline std::uint8_t LightByte(const ScImage& image) {
  return image.polarity == SC_POLARITY_ENTRY0_WHITE ? 0x00 : 0xFF;
}
inline std::uint8_t DarkByte(const ScImage& image) { return static_cast<std::uint8_t>(~LightByte(image)); }

inline void SetDark(ScImage& image, std::uint32_t x, std::uint32_t y, bool dark) {
  std::uint8_t& byte = PictureRow(image, y)[x >> 3];
  const bool bitSet = IsDarkBit(image, dark);  // the mapping is its own inverse
  if (bitSet) {
    byte = static_cast<std::uint8_t>(byte | BitMask(x));
  } else {
    byte = static_cast<std::uint8_t>(byte & ~BitMask(x));
  }
}

}  // namespace dmreader
