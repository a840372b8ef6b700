#pragma once

#include <cstddef>
#include <cstdint>

namespace dmreader {

// A read-only view of a 1-bit picture as the location code walks it: rows stored bottom-up,
// most significant bit leftmost, and a polarity that says which bit value is dark. Run
// extraction reads whole bytes through it, the boundary trace single pixels.
struct BitPlane {
  const std::uint8_t* storedRows = nullptr;  // first stored row, the bottom of the picture
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;
  // XOR-ed into every byte so that a set bit means dark: 0x00 when a set bit is already dark
  // (polarity 0), 0xFF when a clear bit is dark (polarity 1).
  std::uint8_t darkMask = 0x00;

  // Row y counted from the top of the picture.
  const std::uint8_t* PictureRow(std::uint32_t y) const {
    return storedRows + static_cast<std::size_t>(height - 1 - y) * stride;
  }

  // Eight pixels starting at column 8 * byteIndex of picture row y, set bits dark.
  std::uint8_t DarkByte(std::uint32_t y, std::uint32_t byteIndex) const {
    return static_cast<std::uint8_t>(PictureRow(y)[byteIndex] ^ darkMask);
  }

  // Pixels outside the picture read light, so a trace can never step off the image.
  bool IsDark(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= static_cast<std::int64_t>(width) ||
        y >= static_cast<std::int64_t>(height)) {
      return false;
    }
    const auto ux = static_cast<std::uint32_t>(x);
    return (DarkByte(static_cast<std::uint32_t>(y), ux / 8) & (0x80u >> (ux % 8))) != 0;
  }
};

}  // namespace dmreader
