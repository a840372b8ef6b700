#include "thorough/grey_picture.h"

#include <algorithm>
#include <limits>
#include <new>

#include "image/dib_import.h"
#include "image/grey_rows.h"

namespace dmreader::thorough {

GreyPicture::GreyPicture() = default;
GreyPicture::~GreyPicture() = default;

std::size_t CheckedArrayBytes(std::uint64_t count, std::uint64_t count2, std::size_t elementSize) {
  // Both counts are below 2^33 here, so the 64-bit product cannot wrap; the limit is what one
  // object may span on this target (PTRDIFF_MAX), which also bounds what std::vector accepts.
  constexpr std::uint64_t kMostBytes = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
  if (count > (std::uint64_t{1} << 33) || count2 > (std::uint64_t{1} << 33) || elementSize == 0) throw std::bad_alloc();
  const std::uint64_t elements = count * count2;
  if (elements != 0 && elements > kMostBytes / elementSize) throw std::bad_alloc();
  return static_cast<std::size_t>(elements * elementSize);
}

double GreyPicture::Sample(double x, double y) const {
  // Written so that a NaN coordinate (a degenerate outline) reads the first pixel rather than
  // reaching the integer conversion: every comparison with NaN is false.
  const double lastX = static_cast<double>(width_ - 1);
  const double lastY = static_cast<double>(height_ - 1);
  const double fx = x - 0.5 >= 0 ? (x - 0.5 <= lastX ? x - 0.5 : lastX) : 0.0;
  const double fy = y - 0.5 >= 0 ? (y - 0.5 <= lastY ? y - 0.5 : lastY) : 0.0;
  const auto x0 = static_cast<std::uint32_t>(fx);
  const auto y0 = static_cast<std::uint32_t>(fy);
  const std::uint32_t x1 = std::min(x0 + 1, width_ - 1);
  const std::uint32_t y1 = std::min(y0 + 1, height_ - 1);
  const double ax = fx - x0;
  const double ay = fy - y0;
  const double top = At(x0, y0) * (1 - ax) + At(x1, y0) * ax;
  const double bottom = At(x0, y1) * (1 - ax) + At(x1, y1) * ax;
  return top * (1 - ay) + bottom * ay;
}

std::uint8_t* GreyPicture::Allocate(std::uint32_t width, std::uint32_t height) {
  reader_.reset();
  width_ = width;
  height_ = height;
  left_ = 0;
  top_ = 0;
  storage_.resize(CheckedArrayBytes(width, height, 1));
  rows_.resize(height);
  for (std::uint32_t y = 0; y < height; ++y) rows_[y] = storage_.data() + static_cast<std::size_t>(y) * width;
  return storage_.data();
}

Status GreyPicture::Read(const void* dib) { return Read(dib, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu); }

Status GreyPicture::Read(const void* dib, std::uint32_t left, std::uint32_t top, std::uint32_t right,
                         std::uint32_t bottom) {
  DibLayout layout{};
  if (const Status status = ReadDibLayout(dib, layout); status != kOk) return status;
  right = std::min(right, layout.width - 1);
  bottom = std::min(bottom, layout.height - 1);
  if (left > right || top > bottom) {
    // An empty rectangle: a picture of one white pixel, so that readers need no special case.
    try {
      Allocate(1, 1)[0] = 255;
    } catch (const std::bad_alloc&) {
      return kOutOfMemory;
    }
    return kOk;
  }
  const std::uint32_t width = right - left + 1;
  const std::uint32_t height = bottom - top + 1;
  // Picture row y is stored row height - 1 - y of the DIB.
  auto storedRow = [&](std::uint32_t y) { return layout.StoredRow(layout.height - 1 - (top + y)); };
  try {
    if (layout.bitDepth == 1) {
      std::uint8_t* out = Allocate(width, height);
      // The same reading as the import's: entry 0 white (blue byte 255) makes a set bit dark.
      const bool setBitIsDark = layout.colourTable[0] == 255;
      for (std::uint32_t y = 0; y < height; ++y, out += width) {
        const std::uint8_t* row = storedRow(y);
        for (std::uint32_t x = 0; x < width; ++x) {
          const std::uint32_t column = left + x;
          // Bytes past the source row read as the white the import starts from.
          const bool set = column / 8 < layout.sourceRowLength ? ((row[column / 8] >> (7 - column % 8)) & 1) != 0
                                                                : !setBitIsDark;
          out[x] = set == setBitIsDark ? 0 : 255;
        }
      }
    } else if (layout.bitDepth == 8 && layout.sourceRowLength >= layout.width) {
      // Complete 8-bit rows are read where the caller holds them.
      storage_.clear();
      reader_.reset();
      width_ = width;
      height_ = height;
      rows_.resize(height_);
      for (std::uint32_t y = 0; y < height_; ++y) rows_[y] = storedRow(y) + left;
    } else {
      // The rectangle's columns as rows of their own: the row reader converts (24 bits) or pads
      // (short 8-bit rows) only these bytes.
      const std::uint32_t pixelBytes = layout.bitDepth / 8u;
      const std::uint64_t skip = static_cast<std::uint64_t>(left) * pixelBytes;
      const bool past = skip >= layout.sourceRowLength;  // the rectangle lies beyond the held bytes
      const std::uint32_t rowLength = past ? 0 : layout.sourceRowLength - static_cast<std::uint32_t>(skip);
      const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(layout.sourceRowLength);
      const std::uint8_t* bottomRow = layout.StoredRow(0) + (past ? 0 : skip);
      const StoredPixelRows rows{width, layout.height, layout.bitDepth, rowLength, bottomRow,
                                 layout.topDown ? -step : step};
      GreyRowReader reader(rows);
      std::uint8_t* out = Allocate(width, height);
      for (std::uint32_t y = 0; y < height; ++y, out += width) {
        const std::uint8_t* grey = reader.Row(layout.height - 1 - (top + y));
        std::copy(grey, grey + width, out);
      }
    }
  } catch (const std::bad_alloc&) {
    rows_.clear();
    storage_.clear();
    width_ = height_ = 0;
    return kOutOfMemory;
  }
  left_ = left;
  top_ = top;
  return kOk;
}

}  // namespace dmreader::thorough
