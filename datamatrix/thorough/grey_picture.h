#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/status.h"

namespace dmreader {
class GreyRowReader;
}

namespace dmreader::thorough {

// The bytes of a count x count2 array of elements of `elementSize` bytes, computed without
// overflow on every target. Throws std::bad_alloc when the array could not be held in one block
// of this target's address space (half of it: the most one object may span), so that a picture
// too large for a 32-bit build fails as memory exhausted, never by a wrapped size.
std::size_t CheckedArrayBytes(std::uint64_t count, std::uint64_t count2, std::size_t elementSize);

// A grey picture, 0 black and 255 white, read through one pointer per row, top row first: what
// the thorough search reads instead of the 1-bit working image, so that it can choose its own
// thresholds. The rows lie in the caller's 8-bit DIB where they can, else in the picture's own
// storage or in the converted rows of its reader.
class GreyPicture {
 public:
  GreyPicture();
  ~GreyPicture();
  GreyPicture(const GreyPicture&) = delete;
  GreyPicture& operator=(const GreyPicture&) = delete;

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  // Where pixel (0, 0) lies in the DIB it was read from: a picture read from part of a DIB keeps
  // its own coordinates, starting at 0.
  std::uint32_t left() const { return left_; }
  std::uint32_t top() const { return top_; }
  const std::uint8_t* Row(std::uint32_t y) const { return rows_[y]; }
  std::uint8_t At(std::uint32_t x, std::uint32_t y) const { return rows_[y][x]; }
  // Bilinear level at a point of the continuous plane, pixel (x, y) having its centre at
  // (x + 0.5, y + 0.5); points off the picture read the nearest edge pixel.
  double Sample(double x, double y) const;

  // Makes this a picture of its own, width x height, and returns its pixels, row-major from the
  // top. Throws std::bad_alloc, also when width x height bytes cannot be held on this target.
  std::uint8_t* Allocate(std::uint32_t width, std::uint32_t height);

  // Reads a packed DIB (already accepted by the scan's import) as grey levels: 8-bit bytes are
  // the levels themselves, 24-bit pixels are weighted as the binarisation weighs them, and 1-bit
  // pixels become 0 or 255 by their colour-table entry. Returns kOk, a header status, or
  // kOutOfMemory. The DIB must outlive the picture.
  Status Read(const void* dib);
  // The same for the columns left..right and rows top..bottom (inclusive, picture coordinates,
  // clipped to the picture) only: nothing else of the DIB is read or converted, so the work and
  // memory follow the rectangle, not the picture. left() and top() then give its place.
  Status Read(const void* dib, std::uint32_t left, std::uint32_t top, std::uint32_t right,
              std::uint32_t bottom);

 private:
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t left_ = 0;
  std::uint32_t top_ = 0;
  std::vector<const std::uint8_t*> rows_;
  std::vector<std::uint8_t> storage_;
  std::unique_ptr<GreyRowReader> reader_;
};

}  // namespace dmreader::thorough
