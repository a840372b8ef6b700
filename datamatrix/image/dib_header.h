#pragma once

#include <cstdint>
#include <cstring>

namespace dmreader {

// The 40-byte BITMAPINFOHEADER at the start of every packed DIB (little-endian on all targets).
struct DibHeader {
  std::uint32_t size;
  std::int32_t width;
  std::int32_t height;  // positive: bottom-up rows; negative: top-down
  std::uint16_t planes;
  std::uint16_t bitCount;
  std::uint32_t compression;  // 0: uncompressed RGB
  std::uint32_t sizeImage;
  std::int32_t xPelsPerMeter;
  std::int32_t yPelsPerMeter;
  std::uint32_t clrUsed;
  std::uint32_t clrImportant;
};
static_assert(sizeof(DibHeader) == 40);

inline constexpr std::uint32_t kDibHeaderSize = 40;

// The caller's DIB carries no alignment promise, so the header is copied out rather than cast.
inline DibHeader ReadDibHeader(const void* dib) {
  DibHeader header;
  std::memcpy(&header, dib, sizeof header);
  return header;
}

}  // namespace dmreader
