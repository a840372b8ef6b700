/*
 * Reads a picture file through Leptonica into a bilevel page, and tells page picture files apart
 * by their extension.
 */
#include "page_file_reader.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>

#include "leptonica_pix.h"

namespace wexa::adapters {

BilevelPage ReadPageFile(const std::filesystem::path& file) {
  // Silences Leptonica before pixRead, so a failed read shows only as the exception below.
  QuietLeptonica();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw std::runtime_error("Image file not found: " + file.string());
  PixPtr pix(pixRead(file.c_str()));
  if (!pix) throw std::runtime_error("Not a readable image file: " + file.string());
  return PageFromPix(pix.get());
}

bool IsPageFileName(const std::filesystem::path& file) {
  static constexpr std::array<const char*, 11> kExtensions = {
      ".tif", ".tiff", ".png", ".pbm", ".pgm", ".ppm", ".pnm", ".jpg", ".jpeg", ".bmp", ".gif"};
  // Only the last extension counts, dot included. "scan.TIF" gives ".tif" and matches, while
  // "scan.tif.bak" gives ".bak" and does not.
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

}  // namespace wexa::adapters
