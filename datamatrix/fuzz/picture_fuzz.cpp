// dmread's picture reading (PNG, JPEG, TIFF, BMP, PBM/PGM/PPM, GIF, WebP through Leptonica, with
// dmread's own header checks in front) on any bytes, and the packing of whatever it accepts into
// the DIB the reader library takes. Every picture must have the pixels its size says.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "packed_dib.hpp"
#include "picture.hpp"
#include "picture_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<dmread::Picture> pictures;
  try {
    pictures = dmread::decodeImage(std::span<const std::uint8_t>(data, size));
  } catch (const dmread::ImageError&) {
    return 0;
  }
  if (pictures.empty()) std::abort();
  for (const dmread::Picture& picture : pictures) {
    const std::size_t expected =
        static_cast<std::size_t>(picture.width) * picture.height * picture.bytesPerPixel();
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != expected) std::abort();
    if (picture.width > dmread::kMaxPictureSide || picture.height > dmread::kMaxPictureSide) std::abort();
    if (makePackedDib(picture).size() < 40) std::abort();
  }
  return 0;
}
