#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wexa::adapters {

// A page as the workstation keeps it between scanning and writing its files: one bit per
// pixel, rows top first, most significant bit leftmost, 1 = black, each row padded to a
// whole byte. This is the layout TIFF (min-is-white), CCITT coders and PDF image masks
// take as they stand, so writing a page never converts it.
struct BilevelPage {
  int width = 0;
  int height = 0;
  int dpi = 0;  // 0 when the source did not say
  std::vector<std::uint8_t> bits;

  BilevelPage() = default;
  BilevelPage(int width, int height, int dpi);

  int stride() const { return (width + 7) / 8; }
  bool IsBlack(int x, int y) const {
    return (bits[static_cast<std::size_t>(y) * stride() + x / 8] >> (7 - x % 8)) & 1;
  }
  void SetBlack(int x, int y, bool on);
  std::span<const std::uint8_t> row(int y) const {
    return {bits.data() + static_cast<std::size_t>(y) * stride(), static_cast<std::size_t>(stride())};
  }
  bool empty() const { return width <= 0 || height <= 0; }

  bool operator==(const BilevelPage&) const = default;
};

// Grey samples, 0 = black, 255 = white, one byte per pixel, rows top first.
struct GreyImage {
  int width = 0;
  int height = 0;
  int dpi = 0;
  std::vector<std::uint8_t> samples;
};

// Otsu's threshold over the whole page: a scanned form is dark print on a light sheet, and a
// global cut chosen from the page's own histogram follows the scanner's brightness without
// tuning, where a fixed mid-grey cut loses faint print on dark paper or fills light grey
// backgrounds with black.
int OtsuThreshold(const GreyImage& grey);

// Pixels darker than the threshold become black.
BilevelPage Binarise(const GreyImage& grey, int threshold);
BilevelPage Binarise(const GreyImage& grey);

// The rectangle clipped to the page; width or height 0 when nothing of it lies on the page.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
PixelRect ClipToPage(const BilevelPage& page, PixelRect rect);

BilevelPage Crop(const BilevelPage& page, PixelRect rect);

// Turns the page by 180 degrees in place (a sheet fed upside down becomes upright).
void TurnUpsideDown(BilevelPage& page);

}  // namespace wexa::adapters
