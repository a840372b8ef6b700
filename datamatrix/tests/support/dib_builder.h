#pragma once

// Builds packed DIBs (40-byte header, colour table, pixel rows) from a picture held in memory, in
// the formats the reader accepts, so tests can feed it exactly the bytes a caller would.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace dmreader::test {

// A grey picture, top row first; 0 is black, 255 white.
class Picture {
 public:
  Picture(std::uint32_t width, std::uint32_t height, std::uint8_t level = 255);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::uint8_t At(std::uint32_t x, std::uint32_t y) const { return levels_[y * width_ + x]; }
  void Set(std::uint32_t x, std::uint32_t y, std::uint8_t level) { levels_[y * width_ + x] = level; }
  // Clipped to the picture.
  void FillRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                std::uint8_t level);

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<std::uint8_t> levels_;
};

enum class DibFormat {
  kOneBitEntry0White,  // colour table white, black: a set bit is dark
  kOneBitEntry0Black,  // colour table black, white: a clear bit is dark
  kGrey8,              // 256-entry grey ramp, the byte is the grey level
  kRgb24,              // blue, green, red bytes
};

struct DibOptions {
  bool topDown = false;              // negative biHeight, first stored row = top of the picture
  std::int32_t pelsPerMeter = 11811;  // 300 dpi, both directions
  std::uint8_t paddingByte = 0;       // fills row bytes past the last pixel
  // 1-bit pictures: a pixel is dark when its grey level is below this.
  std::uint8_t darkBelow = 128;
};

// Sizes of the parts of a packed DIB.
inline constexpr std::size_t kDibHeaderSize = 40;
std::uint32_t PackedStride(std::uint32_t width, std::uint32_t bitCount);

std::vector<std::uint8_t> BuildDib(const Picture& picture, DibFormat format, const DibOptions& options = {});

// A 24-bit DIB whose pixel colours come from rgbAt(x, y) (y from the top), as {red, green, blue}.
struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};
std::vector<std::uint8_t> BuildRgbDib(std::uint32_t width, std::uint32_t height,
                                      const std::function<Rgb(std::uint32_t, std::uint32_t)>& rgbAt,
                                      const DibOptions& options = {});

// An 8-bit DIB whose bytes are palette indices, with the given 256-entry colour table.
std::vector<std::uint8_t> BuildIndexedDib(const Picture& indices, const std::vector<Rgb>& palette,
                                          const DibOptions& options = {});

// Offsets of the BITMAPINFOHEADER fields, for tests that build malformed headers.
namespace dib_field {
inline constexpr std::size_t kSize = 0;
inline constexpr std::size_t kWidth = 4;
inline constexpr std::size_t kHeight = 8;
inline constexpr std::size_t kPlanes = 12;
inline constexpr std::size_t kBitCount = 14;
inline constexpr std::size_t kCompression = 16;
inline constexpr std::size_t kSizeImage = 20;
inline constexpr std::size_t kXPelsPerMeter = 24;
inline constexpr std::size_t kYPelsPerMeter = 28;
inline constexpr std::size_t kClrUsed = 32;
inline constexpr std::size_t kClrImportant = 36;
}  // namespace dib_field

void WriteLe16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value);
void WriteLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t ReadLe32(const std::uint8_t* bytes);

}  // namespace dmreader::test
