// dmread's picture readers (PNG, JPEG, TIFF, BMP, PBM/PGM/PPM) on any bytes, and the packing of
// whatever they accept into the DIB the reader library takes.
//
// The first byte picks the reader: the one the file's leading bytes name (as dmread does), or one
// of the five readers directly, so that each also meets bytes meant for another.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "image_decoders.hpp"
#include "packed_dib.hpp"
#include "picture.hpp"

namespace {

using Reader = std::vector<dmread::Picture> (*)(std::span<const std::uint8_t>);
constexpr Reader kReaders[] = {dmread::decodeImage, dmread::decodePng, dmread::decodeJpeg,
                               dmread::decodeTiff,  dmread::decodeBmp, dmread::decodePnm};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Reader read = kReaders[data[0] % std::size(kReaders)];
  std::vector<dmread::Picture> pictures;
  try {
    pictures = read(std::span<const std::uint8_t>(data + 1, size - 1));
  } catch (const dmread::ImageError&) {
    return 0;
  }
  for (const dmread::Picture& picture : pictures) {
    const std::size_t expected =
        static_cast<std::size_t>(picture.width) * picture.height * picture.bytesPerPixel();
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != expected) std::abort();
    if (makePackedDib(picture).size() < 40) std::abort();
  }
  return 0;
}
