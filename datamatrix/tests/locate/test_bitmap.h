#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "locate/bit_plane.h"

namespace dmreader::testing {

// A small 1-bit picture for location tests, stored bottom-up like a DIB so that the code under
// test addresses it exactly as it addresses a working image.
class TestBitmap {
 public:
  TestBitmap(std::uint32_t width, std::uint32_t height, bool entry0Black = false)
      : width_(width), height_(height), stride_(((width + 31) / 32) * 4),
        darkMask_(entry0Black ? 0xFF : 0x00),
        bytes_(static_cast<std::size_t>(stride_) * height, entry0Black ? 0xFF : 0x00) {}

  // Rows of '#' (dark) and anything else (light), drawn with the top-left at (x, y).
  static TestBitmap FromArt(const std::vector<std::string>& art, std::uint32_t margin = 1,
                            bool entry0Black = false) {
    std::uint32_t width = 0;
    for (const auto& line : art) width = std::max<std::uint32_t>(width, line.size());
    TestBitmap bitmap(width + 2 * margin, static_cast<std::uint32_t>(art.size()) + 2 * margin,
                      entry0Black);
    for (std::uint32_t y = 0; y < art.size(); ++y) {
      for (std::uint32_t x = 0; x < art[y].size(); ++x) {
        if (art[y][x] == '#') bitmap.Set(x + margin, y + margin, true);
      }
    }
    return bitmap;
  }

  void Set(std::uint32_t x, std::uint32_t y, bool dark) {
    std::uint8_t& byte = bytes_[static_cast<std::size_t>(height_ - 1 - y) * stride_ + x / 8];
    const bool bit = dark != (darkMask_ == 0xFF);
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
    byte = bit ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
  }

  void FillRect(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
                bool dark = true) {
    for (std::uint32_t y = y0; y <= y1; ++y)
      for (std::uint32_t x = x0; x <= x1; ++x) Set(x, y, dark);
  }

  BitPlane plane() const { return BitPlane{bytes_.data(), width_, height_, stride_, darkMask_}; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::uint32_t stride_;
  std::uint8_t darkMask_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace dmreader::testing
