/*
 * Picks an image decoder from the file's leading signature bytes and hands it the whole buffer,
 * throwing ImageError for empty or unrecognised input.
 */
#include <cstring>

#include "image_decoders.hpp"

namespace dmread {

namespace {

// The length is passed explicitly because several signatures contain NUL bytes, which would end a
// C-string comparison early.
bool startsWith(std::span<const std::uint8_t> bytes, const char* magic, std::size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

}  // namespace

std::vector<Picture> decodeImage(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) throw ImageError("file is empty");
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return decodePng(bytes);
  if (startsWith(bytes, "\xff\xd8\xff", 3)) return decodeJpeg(bytes);
  if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4)) return decodeTiff(bytes);
  if (startsWith(bytes, "BM", 2)) return decodeBmp(bytes);
  // PNM files start with 'P' followed by a digit from 1 to 6.
  if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6') return decodePnm(bytes);
  throw ImageError("not an image in a supported format (PNG, JPEG, TIFF, BMP, PBM/PGM/PPM)");
}

}  // namespace dmread
