#include "thorough/grey_picture.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "image/dib_import.h"
#include "image/grey_rows.h"

namespace dmreader::thorough {

double GreyPicture::Sample(double x, double y) const {
  const double fx = std::clamp(x - 0.5, 0.0, static_cast<double>(width - 1));
  const double fy = std::clamp(y - 0.5, 0.0, static_cast<double>(height - 1));
  const auto x0 = static_cast<std::uint32_t>(fx);
  const auto y0 = static_cast<std::uint32_t>(fy);
  const std::uint32_t x1 = std::min(x0 + 1, width - 1);
  const std::uint32_t y1 = std::min(y0 + 1, height - 1);
  const double ax = fx - x0;
  const double ay = fy - y0;
  const double top = At(x0, y0) * (1 - ax) + At(x1, y0) * ax;
  const double bottom = At(x0, y1) * (1 - ax) + At(x1, y1) * ax;
  return top * (1 - ay) + bottom * ay;
}

namespace {

void ReadOneBitRows(const DibLayout& layout, GreyPicture& picture) {
  // The same reading as the import's: entry 0 white (blue byte 255) makes a set bit dark.
  const bool setBitIsDark = layout.colourTable[0] == 255;
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    const std::uint8_t* row = layout.StoredRow(layout.height - 1 - y);
    std::uint8_t* out = picture.levels.data() + static_cast<std::size_t>(y) * layout.width;
    for (std::uint32_t x = 0; x < layout.width; ++x) {
      // Bytes past the source row read as the white the import starts from.
      const bool set = x / 8 < layout.sourceRowLength ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0
                                                       : !setBitIsDark;
      out[x] = set == setBitIsDark ? 0 : 255;
    }
  }
}

}  // namespace

Status ReadGreyPicture(const void* dib, GreyPicture& picture) {
  DibLayout layout{};
  if (const Status status = ReadDibLayout(dib, layout); status != kOk) return status;
  try {
    picture.width = layout.width;
    picture.height = layout.height;
    picture.levels.assign(static_cast<std::size_t>(layout.width) * layout.height, 255);
    if (layout.bitDepth == 1) {
      ReadOneBitRows(layout, picture);
      return kOk;
    }
    const auto rowLength = static_cast<std::ptrdiff_t>(layout.sourceRowLength);
    const StoredPixelRows rows{layout.width, layout.height, layout.bitDepth, layout.sourceRowLength,
                               layout.StoredRow(0), layout.topDown ? -rowLength : rowLength};
    GreyRowReader reader(rows);
    for (std::uint32_t y = 0; y < layout.height; ++y) {
      const std::uint8_t* grey = reader.Row(layout.height - 1 - y);
      std::copy(grey, grey + layout.width,
                picture.levels.begin() + static_cast<std::ptrdiff_t>(y) * layout.width);
    }
  } catch (const std::bad_alloc&) {
    picture.levels.clear();
    return kOutOfMemory;
  }
  return kOk;
}

}  // namespace dmreader::thorough
