#pragma once

#include <cstdint>
#include <vector>

#include "image/image_allocation.h"
#include "lumobar_dmreader.h"

namespace lumobar::test {

// An ScImage record that releases its block when the test ends.
class OwnedImage {
 public:
  OwnedImage() = default;
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;
  ~OwnedImage() { ReleaseImage(image_); }

  ScImage& operator*() { return image_; }
  ScImage* operator->() { return &image_; }
  ScImage* get() { return &image_; }

 private:
  ScImage image_{};
};

inline std::vector<std::uint8_t> ColourTableOf(const ScImage& image) {
  const std::uint8_t* table = image.dib + 40;
  return {table, table + 4 * ColourCount(image.bitDepth)};
}

}  // namespace lumobar::test
