#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace dmread {

// How a picture's pixels are held, and so which DIB depth it becomes: bilevel pictures stay
// 1-bit, grey ones 8-bit and colour ones 24-bit, so the reader sees what the file holds.
enum class PixelKind { Bilevel, Grey, Colour };

// One decoded picture, rows top-down. Bilevel and Grey keep one byte per pixel (bilevel as
// 0 for dark and 255 for light), Colour three bytes in red, green, blue order.
struct Picture {
  int width = 0;
  int height = 0;
  PixelKind kind = PixelKind::Grey;
  std::vector<std::uint8_t> pixels;
  double dpiX = 0;  // 0 when the file does not say
  double dpiY = 0;

  int bytesPerPixel() const { return kind == PixelKind::Colour ? 3 : 1; }
  void Allocate(int w, int h, PixelKind k) {
    width = w;
    height = h;
    kind = k;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * bytesPerPixel(), 0);
  }
  std::uint8_t* row(int y) {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * bytesPerPixel();
  }
  const std::uint8_t* row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * bytesPerPixel();
  }
};

// A file's content could not be turned into pictures; what() names the reason for the user.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pictures larger than this are refused before any allocation: a corrupt header must not be
// able to ask for gigabytes. 30000 x 30000 covers an A0 sheet at 600 dpi.
inline constexpr int kMaxPictureSide = 30000;

void CheckPictureSize(std::int64_t width, std::int64_t height);

}  // namespace dmread
