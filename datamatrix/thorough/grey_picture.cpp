#include "thorough/grey_picture.h"

#include <algorithm>
#include <new>

#include "image/dib_import.h"
#include "image/grey_rows.h"

namespace dmreader::thorough {

GreyPicture::GreyPicture() = default;
GreyPicture::~GreyPicture() = default;

double GreyPicture::Sample(double x, double y) const {
  const double fx = std::clamp(x - 0.5, 0.0, static_cast<double>(width_ - 1));
  const double fy = std::clamp(y - 0.5, 0.0, static_cast<double>(height_ - 1));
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
  storage_.resize(static_cast<std::size_t>(width) * height);
  rows_.resize(height);
  for (std::uint32_t y = 0; y < height; ++y) rows_[y] = storage_.data() + static_cast<std::size_t>(y) * width;
  return storage_.data();
}

Status GreyPicture::Read(const void* dib) {
  DibLayout layout{};
  if (const Status status = ReadDibLayout(dib, layout); status != kOk) return status;
  try {
    if (layout.bitDepth == 1) {
      std::uint8_t* out = Allocate(layout.width, layout.height);
      // The same reading as the import's: entry 0 white (blue byte 255) makes a set bit dark.
      const bool setBitIsDark = layout.colourTable[0] == 255;
      for (std::uint32_t y = 0; y < layout.height; ++y, out += layout.width) {
        const std::uint8_t* row = layout.StoredRow(layout.height - 1 - y);
        for (std::uint32_t x = 0; x < layout.width; ++x) {
          // Bytes past the source row read as the white the import starts from.
          const bool set = x / 8 < layout.sourceRowLength ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0 : !setBitIsDark;
          out[x] = set == setBitIsDark ? 0 : 255;
        }
      }
      return kOk;
    }
    if (layout.bitDepth == 8 && layout.sourceRowLength >= layout.width) {
      // Complete 8-bit rows are read where the caller holds them.
      storage_.clear();
      reader_.reset();
      width_ = layout.width;
      height_ = layout.height;
      rows_.resize(height_);
      for (std::uint32_t y = 0; y < height_; ++y) rows_[y] = layout.StoredRow(height_ - 1 - y);
      return kOk;
    }
    const auto rowLength = static_cast<std::ptrdiff_t>(layout.sourceRowLength);
    const StoredPixelRows rows{layout.width, layout.height, layout.bitDepth, layout.sourceRowLength,
                               layout.StoredRow(0), layout.topDown ? -rowLength : rowLength};
    GreyRowReader reader(rows);
    std::uint8_t* out = Allocate(layout.width, layout.height);
    for (std::uint32_t y = 0; y < layout.height; ++y, out += layout.width) {
      const std::uint8_t* grey = reader.Row(layout.height - 1 - y);
      std::copy(grey, grey + layout.width, out);
    }
  } catch (const std::bad_alloc&) {
    rows_.clear();
    storage_.clear();
    return kOutOfMemory;
  }
  return kOk;
}

}  // namespace dmreader::thorough
