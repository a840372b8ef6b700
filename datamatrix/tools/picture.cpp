/*
 * Refuses a picture's size with an ImageError that names both sides. This happens when either side
 * is zero, negative or above kMaxPictureSide.
 */
#include "picture.h"

namespace dmread {

void CheckPictureSize(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0)
    throw ImageError("picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")");
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    throw ImageError("picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is larger than the supported " + std::to_string(kMaxPictureSide) + " per side");
}

}  // namespace dmread
