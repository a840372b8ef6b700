#pragma once

#include "image/image_allocation.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// An image record that releases its block on every way out of the scope that holds it.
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

}  // namespace dmreader
